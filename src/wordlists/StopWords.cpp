/*
 * Decides which words to skip: those of at most two letters, and those in a set filled from the
 * built-in lists or from files. Words enter the set as case-folded UTF-8 keys, and Skips must form
 * its key in the same way to find them. A language code for the built-in lists can be taken from a
 * thesaurus file's name.
 */
#include "wordlists/StopWords.h"

#include "common/CaseFolding.h"
#include "common/Encoding.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "wordlists/StopWordLists.h"

namespace pf {

std::vector<std::string> StopWords::Languages() {
    std::vector<std::string> languages;
    for (std::size_t i = 0; i < kStopWordListCount; ++i) {
        languages.emplace_back(kStopWordLists[i].language);
    }
    return languages;
}

StopWords StopWords::ForLanguage(std::string_view language) {
    StopWords stopWords;
    const std::string wanted = LowerAscii(language);
    // Goes through the whole table, so several lists under one language are merged. An unknown
    // language gives an empty set, which still skips short words; Carries tells the two cases
    // apart.
    for (std::size_t i = 0; i < kStopWordListCount; ++i) {
        if (kStopWordLists[i].language == wanted) {
            stopWords.AddWords(kStopWordLists[i].words);
        }
    }
    return stopWords;
}

bool StopWords::Carries(std::string_view language) {
    const std::string wanted = LowerAscii(language);
    for (std::size_t i = 0; i < kStopWordListCount; ++i) {
        if (kStopWordLists[i].language == wanted) {
            return true;
        }
    }
    return false;
}

std::string StopWords::LanguageOfThesaurus(const std::filesystem::path& thesaurus) {
    const std::string name = LowerAscii(thesaurus.filename().string());
    std::string_view rest;
    // At most one prefix can match, since they differ in their third character. Without a match
    // rest stays empty and the result is an empty string.
    for (const std::string_view prefix : {"th_", "thes_"}) {
        if (name.starts_with(prefix)) {
            rest = std::string_view(name).substr(prefix.size());
        }
    }
    std::size_t letters = 0;
    // "th_en_US.dat" is lowered first, leaving "en_us.dat" after the prefix; the count stops at
    // "_" with 2 letters and gives "en".
    while (letters < rest.size() && rest[letters] >= 'a' && rest[letters] <= 'z') {
        ++letters;
    }
    // The code ends the name's word: "th_en_US", "thes_fr.dat", not "th_english.dat".
    const bool codeEnds = letters == rest.size() || rest[letters] == '_' || rest[letters] == '-' ||
                          rest[letters] == '.';
    if (letters < 2 || letters > 3 || !codeEnds) {
        return {};
    }
    return std::string(rest.substr(0, letters));
}

void StopWords::AddFile(const std::filesystem::path& path) {
    const std::string bytes = ReadTextFile(path).text;
    AddWords(DecodeToUtf8(bytes, DetectEncoding(bytes)));
}

void StopWords::AddWords(std::string_view utf8Lines) {
    for (const auto& line : SplitLines(utf8Lines)) {
        const std::string word = TrimBlanks(line);
        // Blank lines and lines whose first character after trimming is "#" add no word.
        if (!word.empty() && word[0] != '#') {
            words_.insert(LookupKey(word, TextEncoding::Utf8));
        }
    }
}

bool StopWords::Skips(std::string_view word) const {
    std::size_t letters = 0;
    for (const char c : word) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // not a continuation byte
            ++letters;
        }
    }
    // Letters are counted as code points, not bytes: "où" has 3 bytes but 2 letters and is
    // skipped, while "été" has 3 letters and is looked up. An empty word is skipped too.
    if (letters <= 2) {
        return true;
    }
    return words_.count(NeedsFolding(word) ? LookupKey(word, TextEncoding::Utf8)
                                           : std::string(word)) > 0;
}

}  // namespace pf
