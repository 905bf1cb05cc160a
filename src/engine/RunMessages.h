#pragma once

// Run log messages shared by the transforms. Each message follows the time stamp, so it
// begins with ": ".

#include <cstddef>
#include <cstdint>
#include <string>

namespace pf {

inline constexpr const char* kCompletedMessage = ": Process completed";
inline constexpr const char* kStoppedMessage = ": Process was stopped by user";

// Logged once by a swap whose pool holds fewer paragraphs than an article asks for.
inline std::string NotEnoughParagraphsMessage(std::size_t available, std::size_t perArticle) {
    return ": Only " + std::to_string(available) + " paragraphs are available for " +
           std::to_string(perArticle) + " paragraphs per article";
}

// Logged for a Windows-1252 article written in UTF-8 instead, so that no letter of the text
// inserted into it is lost.
inline std::string InsertedTextNeedsUtf8Message(const std::string& name) {
    return ": " + name +
           " is written in UTF-8: the text put into it has letters that Windows-1252 lacks";
}

// Logged for a swapped article whose paragraphs come from UTF-8 and Windows-1252 articles: one
// file holds one encoding.
inline std::string MixedParagraphsInUtf8Message(const std::string& name) {
    return ": " + name +
           " is written in UTF-8: its paragraphs come from articles in UTF-8 and in Windows-1252";
}

// Why a run's synonym list gives nothing to replace with.
enum class UnusableSynonymList { Missing, NotAFile, Empty };

// Logged once in a run whose synonym list is unusable. Without a list file no copy is made,
// an empty one gives copies with no word replaced; unless the dictionary is used too.
inline std::string UnusableSynonymListMessage(const std::string& path, UnusableSynonymList why,
                                              bool dictionaryToo) {
    std::string message = ": The synonym list " + path;
    switch (why) {
        case UnusableSynonymList::Missing:
            message += " does not exist";
            break;
        case UnusableSynonymList::NotAFile:
            message += " is not a file";
            break;
        case UnusableSynonymList::Empty:
            message += " is empty";
            break;
    }
    if (dictionaryToo) {
        return message + ": only the English dictionary gives synonyms";
    }
    return message +
           (why == UnusableSynonymList::Empty ? ": no word is replaced" : ": no copies are made");
}

// Said beside the log at the end of a run in which copies fell short: of the words of those
// articles, how many the list replaced, and how many are keywords to ignore. When those are
// most of the words left, they are what held the copies back, not the list.
inline std::string SynonymCoverageSummary(std::int64_t replaced, std::int64_t words,
                                          std::int64_t ignored) {
    const std::int64_t percent = words > 0 ? replaced * 100 / words : 0;
    std::string summary = "The synonym list covers " + std::to_string(replaced) + " of the " +
                          std::to_string(words) + " words of the articles that fell short (" +
                          std::to_string(percent) + " %)";
    if (ignored > 0) {
        summary += "; " + std::to_string(ignored) +
                   (ignored == 1 ? " of them is a keyword" : " of them are keywords") +
                   " to ignore, never replaced";
        if (ignored * 2 >= words - replaced) {
            return summary + ": fewer keywords to ignore let more words be replaced";
        }
    }
    return summary + ": a larger list, or Synonyms from: the English dictionary, replaces more";
}

}  // namespace pf
