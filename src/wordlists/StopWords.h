#pragma once

// Function words (articles, pronouns, prepositions, conjunctions, auxiliary and modal verbs,
// number words) that a thesaurus of content words lists under senses that are not theirs: "a"
// as angstrom, "it" as information technology. An imported list must never offer them.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace pf {

class StopWords {
public:
    // The languages whose lists the program carries ("de", "en", ...).
    static std::vector<std::string> Languages();

    // The program's list of the language; an empty list for a language it does not carry.
    static StopWords ForLanguage(std::string_view language);

    // True when the program carries a list of the language.
    static bool Carries(std::string_view language);

    // The language a thesaurus's file name gives, from "th_" or "thes_" and a code of two or
    // three letters: "th_en_US_v2.dat" -> "en", "thes_fr.dat" -> "fr"; "" for other names.
    static std::string LanguageOfThesaurus(const std::filesystem::path& thesaurus);

    // Adds the words of a file, one a line, UTF-8 or Windows-1252. Throws FileError.
    void AddFile(const std::filesystem::path& path);
    // Adds the lines of a text; blank lines and lines starting with "#" are passed over.
    void AddWords(std::string_view utf8Lines);

    // True when the word (lower case, UTF-8) is a function word or has one or two letters.
    bool Skips(std::string_view word) const;

    std::size_t size() const { return words_.size(); }

private:
    std::unordered_set<std::string> words_;
};

}  // namespace pf
