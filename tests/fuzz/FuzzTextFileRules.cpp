/*
 * Checks the shared text helpers mostly by round trips: lines joined and split again, pieces glued
 * back with their separators, and bytes escaped and then decoded must all return what went in.
 * Each check starts from the raw input, so none depends on the one before it.
 */
#include <cstdio>
#include <string>
#include <string_view>

#include "FuzzTargets.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"

namespace pf::fuzz {

namespace {

std::string DollarHexEscaped(std::string_view bytes) {
    std::string escaped;
    escaped.reserve(bytes.size() * 3);
    char digits[4];
    for (const char c : bytes) {
        // The buffer holds the dollar sign, two digits and the NUL. Without the cast a negative
        // char would widen to eight digits: 0xE9 would print as FFFFFFE9 and be cut to "$FF"
        // instead of "$E9".
        std::snprintf(digits, sizeof digits, "$%02X", static_cast<unsigned char>(c));
        escaped.append(digits);
    }
    return escaped;
}

void CheckLines(std::string_view bytes) {
    const auto lines = SplitLines(bytes);
    for (const auto& line : lines) {
        // The length is given because a view made from the literal alone would end before the NUL.
        Require(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
                "a line holds no line break and no NUL");
    }
    Require(SplitLines(JoinLinesCrLf(lines)) == lines, "written lines read back as they were");
}

void CheckSplitByChar(char separator, std::string_view text) {
    const auto pieces = SplitByChar(separator, text);
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            joined.push_back(separator);
        }
        joined.append(pieces[i]);
    }
    // A separator at the very end adds no empty last piece: "a/b/" gives "a" and "b", which join
    // to "a/b", so the last slash is put back here.
    if (!text.empty() && text.back() == separator) {
        joined.push_back(separator);
    }
    Require(joined == text, "the pieces and their separators give the text back");
}

}  // namespace

int FuzzTextFileRules(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckLines(bytes);
    for (const char separator : {'/', ' ', '^', '\xAF'}) {
        CheckSplitByChar(separator, bytes);
    }
    const std::string decoded = DecodeDollarHex(bytes);
    Require(decoded.size() <= bytes.size(), "decoding never lengthens the text");
    Require(DecodeDollarHex(DollarHexEscaped(bytes)) == bytes, "every byte escaped decodes back");
    const std::string trimmed = TrimBlanks(bytes);
    Require(trimmed.empty() == IsBlankText(bytes), "a blank text trims to nothing");
    Require(EqualsIgnoringAsciiCase(LowerAscii(bytes), bytes), "lower-casing keeps the text");
    return 0;
}

}  // namespace pf::fuzz
