/*
 * Checks the way from a file's bytes to the program's text and back. TakeByteOrderMark strips the
 * mark from the string it is given, rewrites the rest in place and returns which mark it was; the
 * parameterised cases pin that down. The encoder test goes the other way: InFileForm's output is
 * the reference for text encoded in pieces, and is then read back.
 */
#include "common/ByteOrderMark.h"

#include <gtest/gtest.h>

#include <string>

namespace pf {
namespace {

struct MarkCase {
    std::string file;
    ByteOrderMark mark;
    std::string text;  // as the program keeps it
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MarkCase; a failing case then shows its bytes escaped.
void PrintTo(const MarkCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.file);
}

class TakeMark : public testing::TestWithParam<MarkCase> {};

TEST_P(TakeMark, GivesTheTextWithoutItsMark) {
    const MarkCase& c = GetParam();
    std::string bytes = c.file;
    EXPECT_EQ(TakeByteOrderMark(bytes), c.mark);
    EXPECT_EQ(bytes, c.text);
}

using std::string_literals::operator""s;
// The s suffix keeps embedded zeros, where a plain literal would end at the first. Literals are
// split after some escapes because \xBF followed by "caf" would take those letters as hex digits.
// The surrogates D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600, in UTF-8 F0 9F 98 80.
INSTANTIATE_TEST_SUITE_P(
    Files, TakeMark,
    testing::Values(MarkCase{"caf\xE9", ByteOrderMark::None, "caf\xE9"},  // bytes stay bytes
                    MarkCase{"\xEF\xBB\xBF"
                             "caf\xC3\xA9",
                             ByteOrderMark::Utf8, "caf\xC3\xA9"},
                    MarkCase{"\xFF\xFE"
                             "c\0\xE9\0\xAC\x20\r\0\n\0"s,
                             ByteOrderMark::Utf16Le, "c\xC3\xA9\xE2\x82\xAC\r\n"},
                    MarkCase{"\xFE\xFF\0c\0\xE9\xD8\x3D\xDE\x00"s, ByteOrderMark::Utf16Be,
                             "c\xC3\xA9\xF0\x9F\x98\x80"},  // a pair of surrogates is one letter
                    MarkCase{"\xFF\xFE\xFF\xFE"
                             "a\0"s,
                             ByteOrderMark::Utf16Le,
                             "\xEF\xBB\xBF"
                             "a"},  // a second mark is a letter
                    MarkCase{"\xFF\xFE\x80\r\n"s, ByteOrderMark::None,
                             "\xFF\xFE\x80\r\n"},  // "ÿþ€" of Windows-1252: no whole units
                    MarkCase{"\xFF\xFE\x80\r"s, ByteOrderMark::None,
                             "\xFF\xFE\x80\r"},  // nor a zero byte
                    MarkCase{"\xFF\xFE\x00\xD8"
                             "a\0"s,
                             ByteOrderMark::Utf16Le,
                             "\xEF\xBF\xBD"
                             "a"},  // half a surrogate pair
                    MarkCase{"\xFF\xFE", ByteOrderMark::Utf16Le, ""}));

TEST(MarkedTextEncoder, PiecesCutInsideALetterComeOutAsTheWholeDoes) {
    const std::string text = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\r\n";
    for (const ByteOrderMark mark :
         {ByteOrderMark::Utf8, ByteOrderMark::Utf16Le, ByteOrderMark::Utf16Be}) {
        const std::string whole = InFileForm(text, mark);
        // Cuts run from 0 to 16 inclusive, so either piece may be empty. Cut 4 parts C3 from A9:
        // the encoder has to hold C3 until the next call, and still write the mark just once.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            MarkedTextEncoder encoder(mark);
            std::string pieces = encoder.Encode(text.substr(0, cut));
            pieces += encoder.Encode(text.substr(cut));
            EXPECT_EQ(pieces, whole) << cut;
        }
        std::string back = whole;
        EXPECT_EQ(TakeByteOrderMark(back), mark);
        EXPECT_EQ(back, text);
    }
    EXPECT_EQ(InFileForm("caf\xE9", ByteOrderMark::None), "caf\xE9");
}

}  // namespace
}  // namespace pf
