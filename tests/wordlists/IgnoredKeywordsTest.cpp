/*
 * Checks how IgnoredKeywords matches a word against its list and how it reads that list from a
 * file. Lists are built directly or from files in a TempDir, then queried with IsIgnoredWord.
 */
#include "wordlists/IgnoredKeywords.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace pf {
namespace {

TEST(IgnoredKeywordsTest, WholeLinesMatchIgnoringAsciiCase) {
    // The list has an empty line, so the empty word is ignored too; the default list at the end
    // has none and doesn't ignore it.
    const IgnoredKeywords keywords(
        std::vector<std::string>{"Email", "HOME LOAN", "", "\xC3\x89t\xC3\xA9", "e-mail"});
    struct Case {
        const char* word;
        bool ignored;
    };
    const Case cases[] = {
        {"email", true},
        {"EMAIL", true},
        {"emai", false},
        {"emails", false},
        {"home", false},
        {"home loan", true},
        {"", true},
        {"e-mail", true},
        {"\xC3\xA9t\xC3\xA9", true},  // a listed "Été" protects "été" too
        {"\xC3\x89t\xC3\xA9", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keywords.IsIgnoredWord(c.word), c.ignored) << "'" << c.word << "'";
    }
    EXPECT_FALSE(IgnoredKeywords().IsIgnoredWord(""));
}

TEST(IgnoredKeywordsTest, MissingFileIsAnEmptyList) {
    test::TempDir dir;
    const auto keywords = IgnoredKeywords::FromFile(dir / "ignorekwds.dat");
    EXPECT_TRUE(keywords.empty());
    EXPECT_FALSE(keywords.IsIgnoredWord("anything"));
}

TEST(IgnoredKeywordsTest, FileLinesAreReadByTheTextFileRules) {
    test::TempDir dir;
    // The length is given because the text holds a zero byte; 26 counts the literal's own closing
    // zero. Reading stops at the first zero, so "Fig" is lost.
    const std::string bytes("Apple\rPear\nPlum\r\nKiwi\0Fig", 26);
    const auto keywords = IgnoredKeywords::FromFile(dir.Write("ignorekwds.dat", bytes));
    for (const char* w : {"apple", "pear", "plum", "kiwi"}) {
        EXPECT_TRUE(keywords.IsIgnoredWord(w)) << w;
    }
    EXPECT_FALSE(keywords.IsIgnoredWord("fig"));
    // Had "\r\n" counted as two line breaks, an empty line would be listed and this would be true.
    EXPECT_FALSE(keywords.IsIgnoredWord(""));
}

TEST(IgnoredKeywordsTest, UnreadableFileThrows) {
    test::TempDir dir;
    // A folder under the file's name exists but can't be read as a file, which must not be taken
    // for the missing-file case.
    std::filesystem::create_directory(dir / "ignorekwds.dat");
    EXPECT_ANY_THROW(IgnoredKeywords::FromFile(dir / "ignorekwds.dat"));
}

}  // namespace
}  // namespace pf
