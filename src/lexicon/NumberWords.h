#pragma once

// Numbers written in words. A number says exactly what it says: "twenty-five" is no "25" or
// "xxv", "first" no "foremost", and the thing it counts is a measure that a synonym of
// another sense changes ("twenty-five years" is no "twenty-five classes"). The dictionary
// leaves both alone.

#include <string_view>

namespace pf {

// Whether the word (in lower case, without the punctuation around it) is a number in words: a
// cardinal ("three", "hundred", "dozens"), an ordinal or fraction ("first", "twelfth",
// "thirds"), "twice", or a hyphenated compound of such words ("twenty-five", "twenty-fifth",
// "one-hundred", "two-thirds").
bool IsNumberInWords(std::string_view lower);

// Whether the word counts what follows it: a cardinal in words ("twenty-five", "hundred",
// "dozen") or in digits ("25", "1,000", "2.5"). An ordinal ranks rather than counts ("the
// first chapter" may become "the first section"), and so does "one" on its own ("one day").
bool CountsTheNextWord(std::string_view lower);

}  // namespace pf
