#pragma once

// Two lines compared word by word: the longest run of words they share in order, and what
// changed between those words, as pieces. A word or a phrase put in place of a word is one
// replacement; the blanks between words are kept as each side has them.

#include <string>
#include <string_view>
#include <vector>

namespace pf {

// One stretch of a compared line, in UTF-8 (each file decoded by its own encoding). Same: the
// words are the same (the blanks around them as each side has them). Replaced: the run wrote
// `output` where the source had `source`. Inserted: text of the output with nothing in the
// source. Removed: source text the output does not hold.
struct DiffPiece {
    enum class Kind { Same, Replaced, Inserted, Removed };
    Kind kind = Kind::Same;
    std::string output;
    std::string source;
};

// A line cut into its words (runs of characters above a space) and the blanks before each.
struct LineWords {
    std::vector<std::string_view> words;
    std::vector<std::string_view> gaps;  // gaps[i] stands before words[i]
    std::string_view tail;               // the blanks after the last word
};
LineWords SplitIntoWords(std::string_view line);

// The output line against the source line it was made of, piece by piece: the pieces' output
// sides joined give the output line, their source sides the source line.
std::vector<DiffPiece> CompareLine(std::string_view output, std::string_view source);

}  // namespace pf
