#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pf {

// Pieces of text between separators. Every separator ends a piece, so a leading or doubled
// separator gives an empty piece; the text after the last separator is a piece only when it
// is not empty, so a trailing separator adds nothing and an empty text gives no piece.
std::vector<std::string> SplitByChar(char separator, std::string_view text);

// Text without leading and trailing characters of code 32 or less.
std::string TrimBlanks(std::string_view text);

// True when the text holds no character with a code above 32.
bool IsBlankText(std::string_view text);

// Only the ASCII letters A to Z are changed; every other byte stays as it is.
std::string LowerAscii(std::string_view text);
char LowerAsciiChar(char c);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Position of the first occurrence of needle in haystack, ASCII letters compared without
// regard to case, or std::string_view::npos.
std::size_t FindIgnoringAsciiCase(std::string_view haystack, std::string_view needle,
                                  std::size_t from = 0);

// Every occurrence of from (matched exactly) replaced by to.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// Decodes escapes of "$" and two hexadecimal digits (one at the very end of the text).
// A "$" not followed by such digits makes the whole result empty.
std::string DecodeDollarHex(std::string_view text);

// Decimal text of a whole number, in plain form.
template <typename Integer>
std::string ToDecimal(Integer value) {
    return std::to_string(value);
}

}  // namespace pf
