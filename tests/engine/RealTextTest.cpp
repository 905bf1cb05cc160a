// Articles and word lists written on Windows, and the capitals of replaced words.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/ReplaceSynonyms.h"
#include "support/TempDir.h"

namespace pf::test {
namespace {

constexpr auto kUtf8 = TextEncoding::Utf8;
constexpr auto kCp1252 = TextEncoding::Windows1252;

TEST(CleanWordByEncoding, RemovesTheInvertedQuestionMarkAsTheArticleWritesIt) {
    const struct {
        std::string word;
        TextEncoding encoding;
        std::string expected;
    } cases[] = {
        {"\xBF"
         "Big?",
         kCp1252, "big"},  // the lone byte of a Windows article
        {"\xBF\xBF"
         "big",
         kCp1252, "big"},
        {"\xC2\xBF"
         "Big?",
         kUtf8, "big"},
        {"ma\xC3\xB1"
         "ana",
         kUtf8,
         "ma\xC3\xB1"
         "ana"},                                  // letters around it stay
        {"\xE2\x80\xBF", kUtf8, "\xE2\x80\xBF"},  // a BF inside another character stays
        // A removed character between C2 and BF must not join them into the mark.
        {"\xC2-\xBFhola", kUtf8, "hola"},
        {"\xC2-\xBFhola", kCp1252, "\xC2hola"},
        {"\xC2\xC2.\xBF\xBF"
         "x",
         kUtf8, "x"},
        {"\xC2(\xC2\xBF)\xBFy", kUtf8, "y"},
    };
    for (const auto& c : cases) {
        const std::string cleaned = CleanWord(c.word, c.encoding);
        EXPECT_EQ(cleaned, c.expected) << c.word;
        EXPECT_EQ(cleaned.find(InvertedQuestionMark(c.encoding)), std::string::npos) << c.word;
    }
}

TEST(ReplaceWordKeepCase, TheSynonymTakesTheCapitalsOfTheWord) {
    // A capital beyond ASCII matches only itself, so the list holds the words as written.
    const SynonymGroups groups(std::vector<std::string>{"large/big", "exile/\xC3\x89migr\xC3\xA9",
                                                        "beyond/\xC3\x9C"
                                                        "BER",
                                                        "x/mcdonald", "flair/\xC3\x89lan"});
    const IgnoredKeywords none;
    ZeroRandom random;  // always the first member
    const struct {
        std::string word;
        bool keepCase;
        std::string expected;
    } cases[] = {
        {"big", true, "large"},
        {"(Big).", true, "(Large)."},
        {"BIG!", false, "BIG!"},  // "big!" is in no group
        {"BIG", true, "LARGE"},
        {"BIG", false, "large"},  // without the box: as listed
        {"bIg", true, "large"},
        {"\xC3\x89migr\xC3\xA9", true, "Exile"},  // capitals beyond ASCII found and kept
        {"\xC3\x9C"
         "BER",
         true, "BEYOND"},
        {"McDonald", true, "x"},    // any other mix: as listed
        {"\xC3\xA9lan", true, ""},  // "Élan" is listed, "élan" is another word
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceWord(c.word, groups, none, random, WordRules{kUtf8, c.keepCase}),
                  c.expected.empty() || c.word == "BIG!" ? std::nullopt
                                                         : std::optional<std::string>(c.expected))
            << c.word;
    }
    const SynonymGroups accented(std::vector<std::string>{"\xC3\xA9migr\xC3\xA9/exile"});
    EXPECT_EQ(ReplaceWord("Exile", accented, none, random, WordRules{kUtf8, true}),
              "\xC3\x89migr\xC3\xA9");
    EXPECT_EQ(ReplaceWord("EXILE", accented, none, random, WordRules{kCp1252, true}),
              "\xC9MIGR\xC9");
}

class WindowsArticleTest : public SynonymCopyFixture {
protected:
    WindowsArticleTest() { settings.ReplacementLevel = 5; }

    void UseList(const std::string& bytes) {
        settings.SynonymListPath = dir.Write("lists/my.syn", bytes).string();
    }
    std::string Run(const std::string& article) {
        ReplaceSynonyms(settings, Article(article), run.context);
        return Out("art copy 1.txt");
    }
};

TEST_F(WindowsArticleTest, AnArticleWithNothingReplacedComesOutByteForByte) {
    UseList("large/big\r\n");
    // Every byte value but NUL, CR and LF (those end or split lines), with CR LF line ends
    // ("{|}" among them is no spintax: it offers nothing to choose).
    std::string article =
        "Gr\xFC\xDF"
        "e aus M\xFCnchen \x80 5\r\n";
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n' && b != ' ') {
            article.push_back(static_cast<char>(b));
        }
    }
    article += "\r\n\x81\x8D\x8F\x90\x9D\r\n";
    EXPECT_EQ(Run(article), article);
}

TEST_F(WindowsArticleTest, TheLoneInvertedQuestionMarkIsRemovedBeforeTheLookUp) {
    UseList("large/big\r\n");
    EXPECT_EQ(Run("\xBF"
                  "big? s\xED\r\n"),
              "\xBF"
              "large? s\xED\r\n");
}

TEST_F(WindowsArticleTest, KeywordsAndSynonymsFollowEachFilesEncoding) {
    // A UTF-8 list and keywords against a Windows-1252 article.
    UseList("bistro/caf\xC3\xA9\r\nmonks/m\xC3\xB6nchen\r\n");
    dir.Write("app/ignorekwds.dat", "M\xFCnchen\r\n");  // Windows-1252 too
    const std::string out = Run("Caf\xE9 M\xFCnchen m\xF6nchen\r\n");
    EXPECT_EQ(out, "bistro M\xFCnchen monks\r\n");
}

TEST_F(WindowsArticleTest, SynonymsAreWrittenInTheArticlesEncodingWithItsCapitals) {
    UseList("\xC3\xA9migr\xC3\xA9/exile\r\n");  // UTF-8
    settings.KeepCase = true;
    EXPECT_EQ(Run("Exile x\xFF\r\n"), "\xC9migr\xE9 x\xFF\r\n");
    settings.KeepCase = false;
    EXPECT_EQ(Run("Exile x\xFF\r\n"), "\xE9migr\xE9 x\xFF\r\n");
}

}  // namespace
}  // namespace pf::test
