/*
 * Pins the string helpers for splitting, trimming, ASCII case, searching, replacing and $ escapes.
 * They work byte by byte, so the bytes of UTF-8 letters beyond ASCII are neither blanks nor
 * letters to them and pass through unchanged.
 */
#include <gtest/gtest.h>

#include "common/StringUtils.h"

namespace pf {
namespace {

using Pieces = std::vector<std::string>;

// Each separator closes a piece, so "/" gives one empty piece and "//" two, while empty text gives
// none.
TEST(SplitByChar, PiecesEndAtEverySeparatorButNoTrailingEmptyPiece) {
    const struct {
        std::string text;
        Pieces expected;
    } cases[] = {
        {"", {}},
        {"big", {"big"}},
        {"big/large", {"big", "large"}},
        {"slow/sluggish/", {"slow", "sluggish"}},
        {"a//b", {"a", "", "b"}},
        {"/a", {"", "a"}},
        {"/", {""}},
        {"//", {"", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitByChar('/', c.text), c.expected) << "text: " << c.text;
    }
}

TEST(SplitByChar, WorksWithHighBytesAsSeparator) {
    // The literal is split after the first \xAF because the 2 would be read as another hex digit.
    EXPECT_EQ(SplitByChar('\xAF', "1^a^d\xAF" "2^b^e\xAF\xAFOK"),
              (Pieces{"1^a^d", "2^b^e", "", "OK"}));
}

TEST(TrimBlanks, RemovesEveryCodeUpTo32AtBothEnds) {
    EXPECT_EQ(TrimBlanks(" \t\r\n\x01 Apple \x1f"), "Apple");
    EXPECT_EQ(TrimBlanks("  "), "");
    EXPECT_EQ(TrimBlanks("a b"), "a b");
    // Where char is signed, A0 is negative, and a plain comparison with 32 would trim it.
    EXPECT_EQ(TrimBlanks("\xA0x\xA0"), "\xA0x\xA0");  // high bytes are not blanks
}

TEST(IsBlankText, TrueOnlyWithoutCharactersAbove32) {
    EXPECT_TRUE(IsBlankText(""));
    EXPECT_TRUE(IsBlankText(" \r\n\t "));
    EXPECT_FALSE(IsBlankText(" x "));
    EXPECT_FALSE(IsBlankText("\xC3\xA9"));
}

TEST(LowerAscii, ChangesOnlyAsciiCapitals) {
    EXPECT_EQ(LowerAscii("Big-LARGE \xC3\x89t\xC3\xA9"), "big-large \xC3\x89t\xC3\xA9");
    EXPECT_TRUE(EqualsIgnoringAsciiCase("InputFolder", "INPUTFOLDER"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC3\x89", "\xC3\xA9"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("ab", "abc"));
}

TEST(FindIgnoringAsciiCase, FindsFirstOccurrence) {
    EXPECT_EQ(FindIgnoringAsciiCase("(BIG).", "big"), 1u);
    // The third argument is where the search starts, but the result still counts from the start of
    // the text: 3, not 2.
    EXPECT_EQ(FindIgnoringAsciiCase("bigbig", "BIG", 1), 3u);
    EXPECT_EQ(FindIgnoringAsciiCase("small", "big"), std::string_view::npos);
    EXPECT_EQ(FindIgnoringAsciiCase("x", ""), 0u);
}

TEST(ReplaceAll, ReplacesEveryExactOccurrence) {
    EXPECT_EQ(ReplaceAll("a%%ID%%b%%ID%%", "%%ID%%", "7"), "a7b7");
    EXPECT_EQ(ReplaceAll("a%%id%%", "%%ID%%", "7"), "a%%id%%");
    // An empty pattern would match at every position, so it leaves the text as it was.
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

// A $ takes up to two hex digits in either case: "50$25 off" gives a percent sign, and a single
// digit at the very end counts, so "a$4" ends in byte 04. A wrong digit or a $ with nothing behind
// it empties the whole result, not just that escape, so an empty result can mean bad input as well
// as empty input.
TEST(DecodeDollarHex, DecodesEscapesOrGivesEmptyText) {
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"50$25 off", "50% off"},
        {"$41$42", "AB"},
        {"$0D$0A", "\r\n"},
        {"$0d$0a", "\r\n"},
        {"100$", ""},
        {"$zz", ""},
        {"$4z", ""},
        {"a$4", std::string("a\x04")},
        {"$00x", std::string("\0x", 2)},
        {"$AFOK", "\xAFOK"},
        {"no escapes", "no escapes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeDollarHex(c.input), c.expected) << "input: " << c.input;
    }
}

}  // namespace
}  // namespace pf
