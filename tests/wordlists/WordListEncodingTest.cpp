// Word lists and words from files in different encodings: a Windows-1252 file is compared by its
// letters, never by bytes that happen to be equal or by replacement characters.

#include <gtest/gtest.h>

#include <set>

#include "common/Random.h"
#include "support/TempDir.h"
#include "wordlists/IgnoreList.h"
#include "wordlists/IgnoredKeywords.h"
#include "wordlists/SynonymGroups.h"
#include "wordlists/TypedText.h"

namespace pf {
namespace {

constexpr auto kUtf8 = TextEncoding::Utf8;
constexpr auto kCp1252 = TextEncoding::Windows1252;

TEST(IgnoredKeywordsEncoding, AWindowsListProtectsItsOwnWordOnly) {
    test::TempDir dir;
    // Before, both names decoded to the same replacement character, so München protected
    // Mönchen as well.
    const auto keywords =
        IgnoredKeywords::FromFile(dir.Write("ignorekwds.dat", "M\xFCnchen\r\nOslo\r\n"));
    const struct {
        std::string word;
        TextEncoding encoding;
        bool ignored;
    } cases[] = {
        {"m\xFCnchen", kCp1252, true},
        {"M\xDCNCHEN", kCp1252, true},
        {"m\xF6nchen", kCp1252, false},
        {"m\xC3\xBCnchen", kUtf8, true},  // the same word in a UTF-8 article
        {"m\xC3\xB6nchen", kUtf8, false},
        {"oslo", kUtf8, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keywords.IsIgnoredWord(c.word, c.encoding), c.ignored) << c.word;
    }
}

TEST(IgnoredKeywordsEncoding, AUtf8ListProtectsTheWordOfAWindowsArticle) {
    const IgnoredKeywords keywords(std::vector<std::string>{"\xC3\x89migr\xC3\xA9"});
    EXPECT_TRUE(keywords.IsIgnoredWord("\xE9migr\xE9", kCp1252));
    EXPECT_FALSE(keywords.IsIgnoredWord("\xE9migr\xE9", kUtf8));  // not that word in UTF-8
}

std::set<std::string> DrawAll(const SynonymGroups& groups, const std::string& w,
                              TextEncoding encoding) {
    FixedRandom random(5);
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        if (auto pick = groups.PickSynonym(w, encoding, random)) {
            seen.insert(*pick);
        }
    }
    return seen;
}

TEST(SynonymGroupsEncoding, AWindowsListMatchesByLettersAndGivesMembersInTheArticlesEncoding) {
    const auto groups = SynonymGroups::FromBytes("\xC9migr\xE9/Exile\r\nm\xF6nchen/monks\r\n");
    EXPECT_EQ(groups.Encoding(), kCp1252);
    EXPECT_EQ(groups.FindGroup("\xC3\x89migr\xC3\xA9", kUtf8), std::optional<std::size_t>(0));
    EXPECT_EQ(groups.FindGroup("\xC9migr\xE9", kCp1252), std::optional<std::size_t>(0));
    // Lowering stops at Z: the small letter is another word.
    EXPECT_EQ(groups.FindGroup("\xC3\xA9migr\xC3\xA9", kUtf8), std::nullopt);
    EXPECT_EQ(groups.FindGroup("\xE9migr\xE9", kCp1252), std::nullopt);
    EXPECT_EQ(groups.FindGroup("m\xFCnchen", kCp1252), std::nullopt);
    EXPECT_EQ(DrawAll(groups, "exile", kUtf8),
              (std::set<std::string>{"\xC3\x89migr\xC3\xA9", "exile"}));
    EXPECT_EQ(DrawAll(groups, "exile", kCp1252), (std::set<std::string>{"\xC9migr\xE9", "exile"}));
}

TEST(SynonymGroupsEncoding, AMemberTheArticleCannotHoldIsNeverDrawn) {
    // "dog" in Russian next to two words a Windows-1252 article can hold.
    const auto groups = SynonymGroups::FromBytes(
        "dog/\xD1\x81\xD0\xBE\xD0\xB1\xD0\xB0\xD0\xBA\xD0\xB0/hound\n"
        "\xD0\xBA\xD0\xBE\xD1\x82/\xD0\xBA\xD0\xBE\xD1\x88\xD0\xBA\xD0\xB0\n");
    EXPECT_EQ(groups.Encoding(), kUtf8);
    EXPECT_EQ(DrawAll(groups, "dog", kCp1252), (std::set<std::string>{"dog", "hound"}));
    EXPECT_EQ(DrawAll(groups, "dog", kUtf8).size(), 3u);
    FixedRandom random(1);
    EXPECT_EQ(groups.PickSynonym("\xD0\xBA\xD0\xBE\xD1\x82", kCp1252, random), std::nullopt);
}

TEST(IgnoreListEncoding, ATypedKeywordGoesIntoTheFileInItsEncoding) {
    test::TempDir dir;
    dir.Write("ignorekwds.dat", "M\xFCnchen\r\n");
    IgnoreList list(dir.path());
    list.StartupLoad();
    EXPECT_TRUE(list.AddIgnoredKeyword("K\xC3\xB6ln"));  // typed: UTF-8
    EXPECT_EQ(test::ReadBytes(dir / "ignorekwds.dat"), "K\xF6ln\r\nM\xFCnchen\r\n");
    EXPECT_FALSE(list.AddIgnoredKeyword("K\xC3\x96LN"));  // the same word in capitals

    // Letters the code page has no place for are refused, and nothing changes.
    EXPECT_THROW(list.AddIgnoredKeyword("\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"),
                 std::invalid_argument);
    EXPECT_EQ(list.Keywords().Count(), 2);
    EXPECT_EQ(test::ReadBytes(dir / "ignorekwds.dat"), "K\xF6ln\r\nM\xFCnchen\r\n");

    // A UTF-8 (or empty) file takes typed text as it is.
    test::TempDir other;
    IgnoreList utf8(other.path());
    utf8.StartupLoad();
    EXPECT_TRUE(utf8.AddIgnoredKeyword("\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"));
    EXPECT_EQ(test::ReadBytes(other / "ignorekwds.dat"),
              "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\r\n");
}

TEST(IgnoreListEncoding, AUtf16ListIsReadAsTextAndSavedInUtf16) {
    test::TempDir dir;
    // "Köln" in UTF-16 LE behind its mark.
    dir.Write("ignorekwds.dat", std::string("\xFF\xFEK\0\xF6\0l\0n\0\r\0\n\0", 14));
    IgnoreList list(dir.path());
    list.StartupLoad();
    ASSERT_EQ(list.Keywords().Count(), 1);
    EXPECT_EQ(list.Keywords().Item(0), "K\xC3\xB6ln");
    EXPECT_TRUE(list.AddIgnoredKeyword("Oslo"));
    EXPECT_EQ(test::ReadBytes(dir / "ignorekwds.dat"),
              std::string("\xFF\xFEK\0\xF6\0l\0n\0\r\0\n\0O\0s\0l\0o\0\r\0\n\0", 26));
}

TEST(TypedTextForList, TypedLettersGoIntoTheListsOwnEncoding) {
    SortedCheckList utf8List;
    utf8List.Assign({"big/large"});
    SortedCheckList windowsList;
    windowsList.Assign({"m\xFCnchen/munich"});
    const std::filesystem::path file = "list.syn";
    const struct {
        const SortedCheckList* list;
        std::string typed;
        std::string stored;
    } cases[] = {
        {&utf8List, "\xC3\xA9migr\xC3\xA9/exile", "\xC3\xA9migr\xC3\xA9/exile"},
        {&windowsList, "\xC3\xA9migr\xC3\xA9/exile", "\xE9migr\xE9/exile"},
        {&windowsList, "plain/ascii/", "plain/ascii/"},
        // A word kept from the file in its code page stays as it is beside a typed one.
        {&windowsList, "m\xFCnchen/\xC3\xBC//x", "m\xFCnchen/\xFC//x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypedTextForList(c.typed, *c.list, file), c.stored) << c.typed;
    }
    EXPECT_THROW(TypedTextForList("\xD0\xBA\xD0\xBE\xD1\x82", windowsList, file),
                 std::invalid_argument);
}

}  // namespace
}  // namespace pf
