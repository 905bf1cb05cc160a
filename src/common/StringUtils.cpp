/*
 * Works on text byte by byte, without regard to locale, to split, trim, compare, search, replace
 * and decode it. The functions take views and return new strings or plain values, so results do
 * not depend on the input staying alive. Comparing and searching without case both fold through
 * LowerAsciiChar, so they agree on which letters match.
 */
#include "common/StringUtils.h"

#include <algorithm>

namespace pf {

std::vector<std::string> SplitByChar(char separator, std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t pos = text.find(separator); pos != std::string_view::npos;
         pos = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    // Splitting "a,,b," at commas gives "a", "" and "b": start then equals the size, so no fourth
    // piece is added.
    if (start < text.size()) {
        pieces.emplace_back(text.substr(start));
    }
    return pieces;
}

namespace {
bool IsBlank(char c) {
    // Without the cast, bytes above 127 would be negative where char is signed and count as
    // blanks, cutting UTF-8 letters.
    return static_cast<unsigned char>(c) <= 32;
}
}  // namespace

std::string TrimBlanks(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) {
        ++first;
    }
    while (last > first && IsBlank(text[last - 1])) {
        --last;
    }
    return std::string(text.substr(first, last - first));
}

bool IsBlankText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsBlank);
}

char LowerAsciiChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = LowerAsciiChar(c);
    }
    return result;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return LowerAsciiChar(x) == LowerAsciiChar(y); });
}

std::size_t FindIgnoringAsciiCase(std::string_view haystack, std::string_view needle,
                                  std::size_t from) {
    // A start equal to the size is still valid; a larger one would form an iterator past the end.
    if (from > haystack.size()) {
        return std::string_view::npos;
    }
    auto it = std::search(haystack.begin() + static_cast<std::ptrdiff_t>(from), haystack.end(),
                          needle.begin(), needle.end(), [](char x, char y) {
                              return LowerAsciiChar(x) == LowerAsciiChar(y);
                          });
    // For an empty needle, end() can be a real match, so the position is returned instead of npos.
    if (it == haystack.end() && !needle.empty()) {
        return std::string_view::npos;
    }
    return static_cast<std::size_t>(it - haystack.begin());
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern matches without advancing start, so the loop below would never end.
    if (from.empty()) {
        return std::string(text);
    }
    std::string result;
    std::size_t start = 0;
    for (std::size_t pos = text.find(from); pos != std::string_view::npos;
         pos = text.find(from, start)) {
        result.append(text.substr(start, pos - start));
        result.append(to);
        // Continues behind the match in the source, so inserted text is not searched again: "aaa"
        // with "aa" replaced by "b" gives "ba".
        start = pos + from.size();
    }
    result.append(text.substr(start));
    return result;
}

namespace {
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}
}  // namespace

std::string DecodeDollarHex(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '$') {
            result.push_back(text[i]);
            ++i;
            continue;
        }
        // One digit may stand alone only at the very end of the text.
        const std::size_t digits = std::min<std::size_t>(2, text.size() - i - 1);
        if (digits == 0) {
            return {};
        }
        int value = 0;
        for (std::size_t d = 1; d <= digits; ++d) {
            const int digit = HexDigitValue(text[i + d]);
            if (digit < 0) {
                return {};
            }
            // "$41" gives 4 * 16 + 1 = 65, the letter A; a final "$4" gives the byte 4.
            value = value * 16 + digit;
        }
        result.push_back(static_cast<char>(value));
        i += 1 + digits;
    }
    return result;
}

}  // namespace pf
