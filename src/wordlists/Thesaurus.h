#pragma once

// Reading a thesaurus in the format of the LibreOffice thesauri (/usr/share/mythes/th_*.dat):
// a first line naming the encoding, then entries of a line "headword|n" followed by n lines
// "(part of speech)|member|member...", one a sense, the most common first.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "wordlists/StopWords.h"

namespace pf {

// A thesaurus that cannot be used: an unknown encoding, bytes that are not in it, or a
// malformed entry. The message names the file (when known) and what is wrong.
class ThesaurusError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text after the first line, as UTF-8, decoded from the encoding the first line names
// (through iconv). Throws ThesaurusError naming an encoding that iconv does not know.
std::string DecodeThesaurus(std::string_view bytes);

// Reports how far the work has come, from 0 to 1.
using ProgressFunction = std::function<void(double done)>;

// The words of a headword's most common sense as a dictionary knows it, in lower case; empty
// when the dictionary does not know the headword.
using PreferredSenseFunction = std::function<std::vector<std::string>(std::string_view headword)>;

struct ThesaurusGroupOptions {
    // Members keep their capitals (languages that write nouns with them); otherwise all lower
    // case. Words compare ignoring case either way.
    bool keepCapitals = false;
    // When it gives words for a headword, the headword's sense is the line that shares the most
    // words with them (the earlier on a tie), not the thesaurus's first line.
    PreferredSenseFunction preferredSense;
};

// The synonym groups of a thesaurus (UTF-8 text after the encoding line), each a headword
// followed by the members of its chosen sense (the first line, or the one preferredSense
// picks):
//   - labels in brackets at the start or end of a member ("(ugs.)", "(sich)", "(similar
//     term)") are removed; a member labelled as an antonym, a broader or related term, or as
//     vulgar, coarse or insulting ("(Oberbegriff)", "(vulg.)", "(derb)") is left out, and so is
//     one that still holds a bracket, an ellipsis or "/" (it is no word to put into an article);
//     a headword that its own sense labels as a broader term or as coarse gets no group and
//     joins none;
//   - a single word stays in another headword's group only when each of the two is in the
//     other's chosen sense, so a look-up lands on the word's own meaning whatever the order of
//     the lines; members of several words stay;
//   - words that stopWords skips get no group and stay out of every group;
//   - a group needs two members; a headword that repeats (in any case) counts once.
// Groups come in the order of their headwords in the file. Throws ThesaurusError naming the
// line of a malformed entry.
std::vector<std::vector<std::string>> BuildThesaurusGroups(std::string_view utf8Body,
                                                           const StopWords& stopWords,
                                                           const ThesaurusGroupOptions& options,
                                                           const ProgressFunction& progress = {});
std::vector<std::vector<std::string>> BuildThesaurusGroups(std::string_view utf8Body,
                                                           const StopWords& stopWords);

// Lower case of UTF-8 text, letters beyond ASCII included.
std::string LowerText(std::string_view utf8);

}  // namespace pf
