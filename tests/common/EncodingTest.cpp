/*
 * Pins the conversions between stored bytes and Unicode text for UTF-8 and Windows-1252.
 * DetectEncoding settles on UTF-8 only if the bytes decode as a whole, and ToValidUtf8 shows other
 * bytes as their Windows-1252 letters. Decoding from Windows-1252 loses nothing and can be
 * reversed byte for byte, while EncodeFromUtf8 gives nullopt for text it cannot convert, so
 * callers have to check its result.
 */
#include <gtest/gtest.h>

#include "common/Encoding.h"

namespace pf {
namespace {

TEST(ToValidUtf8, KeepsValidTextAndShowsOtherTextInItsWindowsLetters) {
    EXPECT_EQ(ToValidUtf8("plain \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"),
              "plain \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(ToValidUtf8("M\xFCnchen"), "M\xC3\xBCnchen");        // never U+FFFD
    EXPECT_EQ(ToValidUtf8("\x80 \xBF"), "\xE2\x82\xAC \xC2\xBF");  // euro sign, inverted mark
    EXPECT_EQ(ToValidUtf8("\xC3"), "\xC3\x83");                    // cut short: not UTF-8
    // The length is given because a string built from the bare literal would end at the zero byte
    // and the test would compare just "a".
    EXPECT_EQ(ToValidUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

// Empty and plain ASCII text reads the same in both encodings and is reported as UTF-8. One bad
// byte decides for the whole text: "ok \xC3" is Windows-1252 although its first three bytes are
// ASCII.
TEST(DetectEncoding, Utf8OnlyWhenEveryByteDecodes) {
    const struct {
        std::string bytes;
        TextEncoding expected;
    } cases[] = {
        {"", TextEncoding::Utf8},
        {"plain ascii\r\n", TextEncoding::Utf8},
        {"\xC3\xA9t\xC3\xA9", TextEncoding::Utf8},
        {"\xF0\x9F\x98\x80", TextEncoding::Utf8},
        {"caf\xE9", TextEncoding::Windows1252},
        {"\xC0\xAF", TextEncoding::Windows1252},      // overlong "/"
        {"\xED\xA0\x80", TextEncoding::Windows1252},  // a surrogate
        {"ok \xC3", TextEncoding::Windows1252},       // cut short at the end
        {"\xBF", TextEncoding::Windows1252},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectEncoding(c.bytes), c.expected) << c.bytes;
    }
}

TEST(Windows1252, EveryByteValueComesBackUnchanged) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const std::u32string text = DecodeText(all, TextEncoding::Windows1252);
    // One code point for each byte, so a byte's value is also its index below. The check is an
    // ASSERT because those lines would read past the end of a shorter text.
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(text[0x80], U'\u20AC');
    EXPECT_EQ(text[0x81], U'\u0081');  // undefined: kept as the control of that number
    EXPECT_EQ(text[0x9F], U'\u0178');
    EXPECT_EQ(text[0xBF], U'\u00BF');
    EXPECT_EQ(EncodeText(text, TextEncoding::Windows1252), all);
    // The same through UTF-8, the way typed or shown text travels.
    EXPECT_EQ(
        EncodeFromUtf8(DecodeToUtf8(all, TextEncoding::Windows1252), TextEncoding::Windows1252),
        all);
}

// Encoding is all or nothing: Cyrillic letters have no byte in Windows-1252, so the result is
// nullopt and not a text with substitutes. With UTF-8 as the target the bytes stay the same, yet
// they are still checked.
TEST(EncodeFromUtf8, RefusesWhatTheEncodingCannotHold) {
    EXPECT_EQ(EncodeFromUtf8("\xE2\x82\xAC 5", TextEncoding::Windows1252), "\x80 5");
    EXPECT_EQ(EncodeFromUtf8("\xC3\x89migr\xC3\xA9", TextEncoding::Windows1252), "\xC9migr\xE9");
    EXPECT_EQ(EncodeFromUtf8("\xD0\xB4\xD0\xB0", TextEncoding::Windows1252), std::nullopt);
    EXPECT_EQ(EncodeFromUtf8("\xE2\x82\xAC", TextEncoding::Utf8), "\xE2\x82\xAC");
    EXPECT_EQ(EncodeFromUtf8("caf\xE9", TextEncoding::Utf8), std::nullopt);  // not UTF-8
}

}  // namespace
}  // namespace pf
