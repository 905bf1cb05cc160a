#include <gtest/gtest.h>

#include "common/Encoding.h"

namespace pf {
namespace {

TEST(ToValidUtf8, KeepsValidTextAndReplacesEveryBadByte) {
    EXPECT_EQ(ToValidUtf8("plain \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"),
              "plain \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(ToValidUtf8("caf\xE9"), "caf\xEF\xBF\xBD");                  // Latin-1 byte
    EXPECT_EQ(ToValidUtf8("\xC3"), "\xEF\xBF\xBD");                         // cut short
    EXPECT_EQ(ToValidUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");         // overlong
    EXPECT_EQ(ToValidUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
    EXPECT_EQ(ToValidUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace pf
