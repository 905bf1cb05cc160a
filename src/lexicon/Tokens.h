#pragma once

// A text cut into words for the dictionary: a word is a run of characters between blanks or
// line breaks, and keeps the punctuation around it ("limited," is the word "limited" with a
// comma after it). Sentences end at ". ! ? : ;" after a word and at an empty line.

#include <cstddef>
#include <string_view>
#include <vector>

namespace pf {

struct TextToken {
    std::size_t start = 0;  // the whole run of characters in the text
    std::size_t end = 0;
    std::size_t coreStart = 0;  // the word without the punctuation around it
    std::size_t coreEnd = 0;
    bool sentenceStart = false;  // the first word of its sentence
    bool sentenceEnd = false;    // the last word of its sentence
    bool pauseAfter = false;     // a comma or other mark between it and the next word

    std::string_view Core(std::string_view text) const {
        return text.substr(coreStart, coreEnd - coreStart);
    }
};

std::vector<TextToken> SplitTokens(std::string_view text);

// SplitTokens(text).size(), without the tokens.
std::size_t CountTokens(std::string_view text);

// What a word's letters say about it.
enum class Capitals : unsigned char {
    Lower,     // word
    Initial,   // Word
    All,       // WORD, HTTP
    Mixed,     // GLib, iPhone
    NotAWord,  // digits, symbols, letters beyond ASCII
};

// Letters a to z (either case), with hyphens or an apostrophe between letters.
Capitals CapitalsOf(std::string_view core);

}  // namespace pf
