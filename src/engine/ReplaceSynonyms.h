#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Encoding.h"
#include "common/Random.h"
#include "engine/JobSettings.h"
#include "engine/RunContext.h"
#include "lexicon/JudgedChoices.h"
#include "wordlists/IgnoredKeywords.h"
#include "wordlists/SynonymGroups.h"

namespace pf {

// Writes settings.Copies copies of one article into the output folder, each with its own
// random share of words replaced by synonyms, and appends their paths to SynonymOutputs.
// Every call ends with one closing log line. Throws FileError when a file cannot be read or
// written.
void ReplaceSynonyms(const JobSettings& settings, const std::string& articlePath,
                     RunContext& context);

// The word as the look-ups see it: without ; - ) ( . ? inverted question marks (as the
// article's encoding writes them), CR and LF, ASCII letters in lower case. Removing a character
// never leaves an inverted question mark made of the bytes around it.
std::string CleanWord(std::string_view word, TextEncoding encoding = TextEncoding::Utf8);

struct WordRules {
    TextEncoding encoding = TextEncoding::Utf8;  // the article's
    bool keepCase = false;
};

// A new word for the word, or nothing. The synonym replaces the first occurrence of the
// cleaned word inside it, so punctuation around the word stays; with keepCase it takes the
// capitals of that occurrence.
std::optional<std::string> ReplaceWord(std::string_view word, const SynonymGroups& groups,
                                       const IgnoredKeywords& ignored, RandomSource& random,
                                       WordRules rules = {});

// What the list may put in the word's place, as ReplaceWord would write each: the members of
// the word's group other than the word, in the capitals of the word with keepCase, in place
// of the same letters. None for a keyword to ignore or a word the list has no group for.
WordCandidates ListCandidates(std::string_view word, const SynonymGroups& groups,
                              const IgnoredKeywords& ignored, WordRules rules = {});

// words * percentage / 100, rounded to the nearest whole number, a half to the even one.
std::int64_t WordsToChange(std::int64_t words, int percentage);

// "name copy n.ext": the copy number goes before the extension (from the last dot).
std::string CopyFileName(const std::string& fileName, int copyNumber);

// The article name and copy number whose copy CopyFileName names `fileName`, when one does
// ("x copy 2.txt" is copy 2 of "x.txt"); the number has no leading zero.
struct CopyOrigin {
    std::string articleName;
    int copyNumber = 0;
};
std::optional<CopyOrigin> CopyOriginOf(std::string_view fileName);

// The words of a text: the pieces between single spaces (two spaces in a row give an empty
// word; the text after the last space is a word only when it is not empty).
std::vector<std::string_view> SplitWords(std::string_view text);

}  // namespace pf
