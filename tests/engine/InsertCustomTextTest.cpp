/*
 * Checks how chosen texts are put into an article, first on plain lists of lines and then on real
 * files. InsertTexts takes the lines and the settings and returns the new list; InsertCustomText
 * reads the article, logs each text through the run context and writes a file of the same name
 * into the output folder. The file tests share a fixture with its own temporary folder, settings
 * and recorded run. Results are compared byte by byte, so line ends and encodings count as much as
 * the words.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "common/FileError.h"
#include "engine/InsertCustomText.h"
#include "support/TempDir.h"

namespace pf::test {
namespace {

// Fills the three texts but sets no Insert flag, so a test that turns none on shows that a filled
// text alone is not put in.
JobSettings WithTexts() {
    JobSettings settings;
    settings.Header = "H";
    settings.Middle = "M";
    settings.Footer = "F";
    return settings;
}

// The expected lists follow from a fixed order: header, middle, footer, then the blocks. The
// middle goes in at the item count so far div 2, and b, the gap between blocks, is the count of
// all items div (blocks + 1). In the worked example the header makes 7 items, so the middle lands
// at 3; with the footer there are 9, so b is 9 div 3 = 3, and B1 and B2 follow the third and the
// sixth item.
TEST(InsertTexts, PlacesEveryTextAsTheRulesCountItems) {
    const Strings sixLines = {"L0", "L1", "L2", "L3", "L4", "L5"};
    JobSettings all = WithTexts();
    all.InsertHeader = all.InsertMiddle = all.InsertFooter = true;
    all.TextBlocks = {"B1", "  \r\n\t", "B2", "", ""};  // the blank block neither goes in nor counts

    JobSettings below = WithTexts();
    below.InsertHeader = below.PlaceHeader = true;
    // The header is counted before the middle is placed: T and H are 2 items, so the middle goes
    // to 2 div 2 = 1, between them.
    JobSettings belowAndMiddle = below;
    belowAndMiddle.InsertMiddle = true;

    JobSettings fiveBlocks;
    // Three lines div (5 + 1) is 0, and with a gap of 0 no block goes in.
    fiveBlocks.TextBlocks = {"1", "2", "3", "4", "5"};
    JobSettings oneBlock;
    oneBlock.TextBlocks = {"", "", " B ", "", ""};  // kept as it stands, not trimmed

    JobSettings longHeader = WithTexts();
    longHeader.InsertHeader = longHeader.InsertMiddle = true;
    longHeader.Header = "h1\r\nh2\r\nh3";
    // A chosen middle goes in even when it is empty, as an empty line. The header and three lines
    // are 4 items, so it lands at 2.
    longHeader.Middle = "";

    const struct {
        const char* what;
        Strings article;
        JobSettings settings;
        Strings expected;
    } cases[] = {
        {"worked example",
         sixLines,
         all,
         {"H", "L0", "L1", "B1", "M", "L2", "L3", "B2", "L4", "L5", "F"}},
        {"header below a one-line article", {"T"}, below, {"T", "H"}},
        {"then the middle between title and header", {"T"}, belowAndMiddle, {"T", "M", "H"}},
        {"five blocks, three lines: b is 0", {"a", "b", "c"}, fiveBlocks, {"a", "b", "c"}},
        {"one block, four lines", {"a", "b", "c", "d"}, oneBlock, {"a", "b", " B ", "c", "d"}},
        {"one block, five lines",
         {"a", "b", "c", "d", "e"},
         oneBlock,
         {"a", "b", " B ", "c", "d", "e"}},
        {"a header of three lines is one item",
         {"a", "b", "c"},
         longHeader,
         {"h1\r\nh2\r\nh3", "a", "", "b", "c"}},
        {"nothing chosen", {"a", "b"}, JobSettings{}, {"a", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InsertTexts(c.article, c.settings), c.expected) << c.what;
    }
}

class InsertCustomTextTest : public ::testing::Test {
protected:
    InsertCustomTextTest() {
        std::filesystem::create_directory(dir / "out");
        settings.OutputFolder = (dir / "out").string();
    }
    // Declared before run, which is built from its path: members are initialised in the order they
    // are declared.
    TempDir dir;
    JobSettings settings = WithTexts();
    TestRun run{dir.path()};
};

TEST_F(InsertCustomTextTest, WritesTheArticleUnderItsOwnNameAndLogsEachText) {
    settings.InsertHeader = settings.InsertMiddle = settings.InsertFooter = true;
    settings.Header = "Head\r\nline two";
    const auto source = dir.Write("in/a.txt", "Title\nBody");
    InsertCustomText(settings, source.string(), run.context);
    // The header counts as one item: the middle goes to 3 div 2 = 1, before the title.
    EXPECT_EQ(ReadBytes(dir / "out" / "a.txt"), "Head\r\nline two\r\nM\r\nTitle\r\nBody\r\nF\r\n");
    EXPECT_EQ(ReadBytes(source), "Title\nBody");  // a source elsewhere stays untouched
    EXPECT_EQ(run.Messages(), (Strings{": Inserting Header in a.txt", ": Inserting Middle in a.txt",
                                       ": Inserting Footer in a.txt"}));
    EXPECT_EQ(run.observer.services, 3);
}

TEST_F(InsertCustomTextTest, WithNothingChosenTheArticleIsCopiedWithCrLf) {
    // A lone CR and a lone LF each end a line, the empty line between two LFs stays, and the last
    // line gets a CR LF it did not have.
    const auto source = dir.Write("in/a.txt", "one\rtwo\n\nthree");
    InsertCustomText(settings, source.string(), run.context);
    EXPECT_EQ(ReadBytes(dir / "out" / "a.txt"), "one\r\ntwo\r\n\r\nthree\r\n");
    EXPECT_TRUE(run.observer.lines.empty());
}

TEST_F(InsertCustomTextTest, AnArticleInTheOutputFolderIsRewrittenInPlace) {
    settings.InsertFooter = true;
    // Source and target are the same path here, so the old text must be read before the new one
    // takes its place.
    const auto article = dir.Write("out/a.txt", "text\r\n");
    InsertCustomText(settings, article.string(), run.context);
    EXPECT_EQ(ReadBytes(article), "text\r\nF\r\n");
}

TEST_F(InsertCustomTextTest, MissingOrEmptyArticlesAreSkippedSilently) {
    // With the header chosen, a processed article would leave a file and a log line. The missing
    // file, the empty one and the folder leave neither, and none of them raises an error.
    settings.InsertHeader = true;
    InsertCustomText(settings, (dir / "in" / "none.txt").string(), run.context);
    InsertCustomText(settings, dir.Write("in/empty.txt", "").string(), run.context);
    std::filesystem::create_directories(dir / "in" / "folder.txt");
    InsertCustomText(settings, (dir / "in" / "folder.txt").string(), run.context);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
    EXPECT_TRUE(run.observer.lines.empty());
}

TEST_F(InsertCustomTextTest, AFailedWriteLeavesTheArticleWhole) {
    settings.InsertFooter = true;
    const auto article = dir.Write("out/a.txt", "text\r\n");
    // The output folder is another one, where the article's name is taken by a folder.
    std::filesystem::create_directories(dir / "other" / "a.txt");
    // Unlike a missing article, a target that cannot be written is not skipped: the error has to
    // reach the caller.
    settings.OutputFolder = (dir / "other").string();
    EXPECT_THROW(InsertCustomText(settings, article.string(), run.context), FileError);
    EXPECT_EQ(ReadBytes(article), "text\r\n");
}

// "Füße" and "Grüße €" in both encodings (this file is UTF-8; the euro sign is byte 80 in
// Windows-1252), and letters Windows-1252 lacks: an arrow and a Polish l.
constexpr const char* kFuesseUtf8 = "Füße";
// An octal escape ends after three digits, while a hex escape would take in the e that follows.
constexpr const char* kFuesse1252 = "F\374\337e";
constexpr const char* kGruesseUtf8 = "Grüße €";
constexpr const char* kGruesse1252 = "Gr\374\337e \200";
constexpr const char* kArrowUtf8 = "→ ł";

// A UTF-8 article stays UTF-8 and a Windows-1252 text is converted for it. A Windows-1252 article
// keeps its encoding while each chosen text fits, and otherwise is converted as a whole. A plain
// ASCII article takes the encoding of its texts, or UTF-8 when they differ.
TEST_F(InsertCustomTextTest, TheTextGoesInInTheArticlesEncodingOrTheArticleBecomesUtf8) {
    const std::string utf8 = std::string(kFuesseUtf8) + "\r\n";
    const std::string windows1252 = std::string(kFuesse1252) + "\r\n";
    const struct {
        const char* what;
        std::string article;
        std::string footer;
        std::string block;  // a text block, not blank when given
        std::string expected;
        bool loggedUtf8;
    } cases[] = {
        {"UTF-8 article, ASCII text", utf8, "F", "", utf8 + "F\r\n", false},
        {"UTF-8 article, UTF-8 text", utf8, kGruesseUtf8, "", utf8 + kGruesseUtf8 + "\r\n", false},
        {"UTF-8 article, text of a Windows-1252 settings file", utf8, kGruesse1252, "",
         utf8 + kGruesseUtf8 + "\r\n", false},
        {"Windows-1252 article, UTF-8 text that fits", windows1252, kGruesseUtf8, "",
         windows1252 + kGruesse1252 + "\r\n", false},
        {"Windows-1252 article, Windows-1252 text", windows1252, kGruesse1252, "",
         windows1252 + kGruesse1252 + "\r\n", false},
        {"Windows-1252 article, text with letters it lacks", windows1252, kArrowUtf8, "",
         utf8 + kArrowUtf8 + "\r\n", true},
        {"Windows-1252 article, a text block with letters it lacks", windows1252 + "x\r\n",
         kGruesseUtf8, kArrowUtf8, utf8 + kArrowUtf8 + "\r\nx\r\n" + kGruesseUtf8 + "\r\n", true},
        {"ASCII article, Windows-1252 text", "plain\r\n", kGruesse1252, "",
         std::string("plain\r\n") + kGruesse1252 + "\r\n", false},
        {"ASCII article, texts of both encodings", "plain\r\n", kGruesse1252, kFuesseUtf8,
         std::string("plain\r\n") + kFuesseUtf8 + "\r\n" + kGruesseUtf8 + "\r\n", false},
    };
    for (const auto& c : cases) {
        // A fresh run for each case, so that its messages hold only the lines of that case.
        TestRun caseRun(dir.path());
        JobSettings job = settings;
        job.InsertFooter = true;
        job.Footer = c.footer;
        job.Middle = kArrowUtf8;  // not chosen: its letters do not count
        // An empty block does not go in. In the last case plain and the footer are 2 items, so b
        // is 2 div 2 = 1 and the block lands between them.
        job.TextBlocks[0] = c.block;
        InsertCustomText(job, dir.Write("in/a.txt", c.article).string(), caseRun.context);
        EXPECT_EQ(ReadBytes(dir / "out" / "a.txt"), c.expected) << c.what;
        Strings expectedLog = {": Inserting Footer in a.txt"};
        if (c.loggedUtf8) {
            // Expected only where a Windows-1252 article had to change its encoding; an ASCII
            // article that becomes UTF-8 is not reported.
            expectedLog.push_back(
                ": a.txt is written in UTF-8: the text put into it has letters that Windows-1252 "
                "lacks");
        }
        EXPECT_EQ(caseRun.Messages(), expectedLog) << c.what;
    }
}

}  // namespace
}  // namespace pf::test
