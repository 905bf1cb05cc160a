/*
 * Runs ArticleSwap on small source files and checks the articles it writes, byte for byte,
 * together with the log, the gauge and the list of outputs. The fixture supplies an output folder
 * and settings, Source writes an input file and describes it, and a TestRun supplies the context
 * with predictable draws. Without a scripted source every draw is 0, so paragraphs come out in
 * pool order. Stops are injected through the observer's service callback, and failures by putting
 * obstacles in the folders before the run.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "common/FileError.h"
#include "engine/ArticleSwap.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using test::ReadBytes;
using test::ScriptedRandom;
using test::TempDir;
using test::TestRun;
using Strings = std::vector<std::string>;

class ArticleSwapTest : public ::testing::Test {
protected:
    ArticleSwapTest() {
        // The folder is made here so that a test can place files or folders in it before the swap
        // runs.
        std::filesystem::create_directory(dir / "out");
        settings.OutputFolder = (dir / "out").string();
        settings.Swap = true;
        settings.Keyword = "dogs";
    }

    // Writes the bytes below "in", away from the output folder, so counting the entries of "out"
    // is not disturbed by the sources. FirstLine is left unset.
    SourceArticle Source(const std::string& name, const std::string& bytes, bool checked = true) {
        SourceArticle article;
        article.FileName = name;
        article.FullPath = dir.Write("in/" + name, bytes).string();
        article.Checked = checked;
        return article;
    }

    std::string Out(const std::string& name) const { return ReadBytes(dir / "out" / name); }

    TempDir dir;
    JobSettings settings;
};

TEST_F(ArticleSwapTest, WritesNumberedArticlesOfDrawnParagraphsAndLogsEachStep) {
    // Pool: A, B (blank lines dropped), "C  " (trailing blanks kept), D (a lone CR ends a line).
    const std::vector<SourceArticle> articles = {
        Source("one.txt", "A\r\n\r\n   \r\nB\r\n"),
        Source("skipped.txt", "X\r\n", false),
        Source("two.txt", "C  \n\t\nD\rE"),
    };
    // The unchecked article must add nothing to the pool. If its "X" were included, the pool would
    // have six entries and the scripted ranks would pick other paragraphs.
    settings.ArticlesToWrite = 3;
    settings.ParagraphsPerArticle = 3;
    // Ranks into the working copy, which loses each drawn entry and is whole again for every
    // article. The pool is A, B, "C  ", D, E.
    TestRun run(dir.path(), std::make_unique<ScriptedRandom>(std::vector<std::uint64_t>{
                                2, 0, 2,     // [A B C D E]: C, then [A B D E]: A, then [B D E]: E
                                4, 3, 0,     // E, then [A B C D]: D, then [A B C]: A
                                1, 1, 1}));  // B, then [A C D E]: C, then [A D E]: D
    ArticleSwap(settings, articles, run.context);

    // Paragraphs are separated by one empty line and the last ends with a single CRLF, whichever
    // line ends the sources used. The trailing blanks of "C  " survive.
    EXPECT_EQ(Out("dogs1.txt"), "C  \r\n\r\nA\r\n\r\nE\r\n");
    EXPECT_EQ(Out("dogs2.txt"), "E\r\n\r\nD\r\n\r\nA\r\n");
    EXPECT_EQ(Out("dogs3.txt"), "B\r\n\r\nC  \r\n\r\nD\r\n");
    const auto out = dir / "out";
    EXPECT_EQ(run.context.SwapOutputs,
              (Strings{(out / "dogs1.txt").string(), (out / "dogs2.txt").string(),
                       (out / "dogs3.txt").string()}));
    EXPECT_EQ(run.Messages(), (Strings{": Preparing to swap articles.", ": Creating article 1 of 3",
                                       ": Saving article dogs1.txt", ": Creating article 2 of 3",
                                       ": Saving article dogs2.txt", ": Creating article 3 of 3",
                                       ": Saving article dogs3.txt", ": Process completed"}));
    using E = test::RecordingObserver::GaugeEvent;
    // For each article the maximum is set to its paragraph count and the position goes back to 0,
    // then moves up by one per paragraph. The final position is reported once more at the end,
    // which gives the second 3.
    const std::vector<E> perArticle = {{'M', 3}, {'P', 0}, {'P', 1}, {'P', 2}, {'P', 3}, {'P', 3}};
    std::vector<E> expected;
    for (int k = 0; k < 3; ++k) {
        expected.insert(expected.end(), perArticle.begin(), perArticle.end());
    }
    EXPECT_EQ(run.observer.gauge, expected);
}

TEST_F(ArticleSwapTest, AnArticleOfUtf8AndWindows1252ParagraphsIsWrittenInUtf8Whole) {
    // This file is UTF-8; "F\374\337e \200" is "Füße €" in Windows-1252.
    const std::vector<SourceArticle> articles = {
        Source("utf8.txt", "Grüße\r\n"),
        Source("windows.txt", "F\374\337e \200\r\nplain\r\n"),
    };
    // The second rank of each pair counts in the pool without the first paragraph. For 0, 0: Grüße
    // is taken, [Füße €, plain] remains, and rank 0 is Füße €. For 1, 1: Füße € is taken, [Grüße,
    // plain] remains, and rank 1 is plain.
    settings.ArticlesToWrite = 3;
    settings.ParagraphsPerArticle = 2;
    // The pool is Grüße (UTF-8), "Füße €" (Windows-1252), plain.
    TestRun run(dir.path(), std::make_unique<ScriptedRandom>(std::vector<std::uint64_t>{
                                0, 0,     // Grüße, "Füße €": both encodings
                                1, 1,     // "Füße €", plain: Windows-1252 stays
                                0, 1}));  // Grüße, plain: UTF-8 stays
    ArticleSwap(settings, articles, run.context);

    EXPECT_EQ(Out("dogs1.txt"), "Grüße\r\n\r\nFüße €\r\n");
    // A paragraph of plain ASCII has the same bytes in both encodings, so it does not force a
    // conversion and the Windows-1252 bytes are written unchanged. In the first article the same
    // paragraph had to be converted.
    EXPECT_EQ(Out("dogs2.txt"), "F\374\337e \200\r\n\r\nplain\r\n");
    EXPECT_EQ(Out("dogs3.txt"), "Grüße\r\n\r\nplain\r\n");
    // The notice about the encoding comes after the saving line of the article it concerns, and
    // only the mixed article gets one.
    EXPECT_EQ(run.Messages(),
              (Strings{": Preparing to swap articles.", ": Creating article 1 of 3",
                       ": Saving article dogs1.txt",
                       ": dogs1.txt is written in UTF-8: its paragraphs come from articles in "
                       "UTF-8 and in Windows-1252",
                       ": Creating article 2 of 3", ": Saving article dogs2.txt",
                       ": Creating article 3 of 3", ": Saving article dogs3.txt",
                       ": Process completed"}));
}

TEST_F(ArticleSwapTest, OneParagraphArticlesAndAnEmptyKeyword) {
    // With an empty keyword the file name is just the article number and the extension.
    settings.Keyword = "";
    settings.ArticlesToWrite = 2;
    TestRun run(dir.path());
    // The source has no line break at its end, yet the output gets one. Both articles hold the
    // same paragraph, because the pool is full again for the second.
    ArticleSwap(settings, {Source("a.txt", "only line")}, run.context);
    EXPECT_EQ(Out("1.txt"), "only line\r\n");
    EXPECT_EQ(Out("2.txt"), "only line\r\n");
}

TEST_F(ArticleSwapTest, ExistingArticlesOfTheSameNameAreReplaced) {
    // The old text is longer than the new one, so writing over it without cutting the file would
    // leave a visible tail.
    dir.Write("out/dogs1.txt", "an old and much longer article\r\n");
    TestRun run(dir.path());
    ArticleSwap(settings, {Source("a.txt", "new\r\n")}, run.context);
    EXPECT_EQ(Out("dogs1.txt"), "new\r\n");
}

TEST_F(ArticleSwapTest, TooFewParagraphsGiveEveryArticleAllThereAreAndSayItOnce) {
    settings.ArticlesToWrite = 2;
    settings.ParagraphsPerArticle = 5;
    TestRun run(dir.path());
    // The request for 5 is limited to the 2 paragraphs in the pool, and draws of 0 give A, then B.
    // The shortage is logged once before the first article, not once per article.
    ArticleSwap(settings, {Source("a.txt", "A\r\nB\r\n")}, run.context);
    EXPECT_EQ(Out("dogs1.txt"), "A\r\n\r\nB\r\n");
    EXPECT_EQ(Out("dogs2.txt"), "A\r\n\r\nB\r\n");
    EXPECT_EQ(run.Messages(),
              (Strings{": Preparing to swap articles.",
                       ": Only 2 paragraphs are available for 5 paragraphs per article",
                       ": Creating article 1 of 2", ": Saving article dogs1.txt",
                       ": Creating article 2 of 2", ": Saving article dogs2.txt",
                       ": Process completed"}));
}

TEST_F(ArticleSwapTest, NoCheckedArticleGivesEmptyArticles) {
    TestRun run(dir.path());
    // An empty pool is not an error: the article is still created, with no bytes.
    ArticleSwap(settings, {Source("a.txt", "A\r\n", false)}, run.context);
    EXPECT_EQ(Out("dogs1.txt"), "");
}

TEST_F(ArticleSwapTest, StopWhileDrawingWritesTheArticleSoFarAndBeginsNoOther) {
    settings.ArticlesToWrite = 3;
    settings.ParagraphsPerArticle = 3;
    TestRun run(dir.path());
    // Service calls of the first article: 1 preparing, 2 creating, 3 gauge reset, 4 and 5 the
    // first two paragraphs. Stop arrives while the second paragraph is being drawn.
    run.observer.onService = [&] {
        // The flag is raised during call 5, when the second paragraph is already being drawn. That
        // paragraph is kept, the third is not drawn, and the unfinished article is saved before
        // the stop is logged.
        if (run.observer.services == 5) {
            run.context.StopRequested = true;
        }
    };
    ArticleSwap(settings, {Source("a.txt", "A\r\nB\r\nC\r\nD\r\n")}, run.context);
    EXPECT_EQ(Out("dogs1.txt"), "A\r\n\r\nB\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "dogs2.txt"));
    EXPECT_EQ(run.Messages(),
              (Strings{": Preparing to swap articles.", ": Creating article 1 of 3",
                       ": Saving article dogs1.txt", ": Process was stopped by user"}));
}

TEST_F(ArticleSwapTest, StopRightAfterTheCreatingLineWritesAnEmptyArticle) {
    settings.ArticlesToWrite = 2;
    TestRun run(dir.path());
    run.observer.onService = [&] {
        // The log then holds the preparing line and the creating line, so the stop comes before
        // the first draw. The file is still written and still listed in SwapOutputs, with no
        // paragraph in it.
        if (run.observer.lines.size() == 2) {  // ": Creating article 1 of 2" is shown
            run.context.StopRequested = true;
        }
    };
    ArticleSwap(settings, {Source("a.txt", "A\r\n")}, run.context);
    EXPECT_EQ(Out("dogs1.txt"), "");
    EXPECT_EQ(run.context.SwapOutputs.size(), 1u);
    EXPECT_EQ(run.Messages().back(), ": Process was stopped by user");
}

TEST_F(ArticleSwapTest, AFileErrorEndsTheSwapAndKeepsTheArticlesWritten) {
    settings.ArticlesToWrite = 3;
    // A folder where the second article should go: its file cannot be put in place.
    std::filesystem::create_directory(dir / "out" / "dogs2.txt");
    TestRun run(dir.path());
    try {
        ArticleSwap(settings, {Source("a.txt", "A\r\n")}, run.context);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("dogs2.txt"), std::string::npos);
    }
    EXPECT_EQ(Out("dogs1.txt"), "A\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "dogs3.txt"));
    // The saving line is logged only once the file is in place, so the second article has a
    // creating line and nothing after it. The exception also skips the closing line.
    EXPECT_EQ(run.Messages(), (Strings{": Preparing to swap articles.", ": Creating article 1 of 3",
                                       ": Saving article dogs1.txt", ": Creating article 2 of 3"}));
    // Nothing half-written is left beside the articles.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "out")) {
        (void)entry;
        ++entries;
    }
    // The two are dogs1.txt and the folder dogs2.txt made above; a temporary file left behind
    // would be a third.
    EXPECT_EQ(entries, 2);
}

TEST_F(ArticleSwapTest, AnUnreadableSourceEndsTheSwapWithAnErrorNamingIt) {
    TestRun run(dir.path());
    // Checked keeps its default here, and the expected error depends on the article being read, so
    // that default must count as checked.
    SourceArticle missing;
    missing.FullPath = (dir / "in" / "gone.txt").string();
    try {
        ArticleSwap(settings, {missing}, run.context);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("gone.txt"), std::string::npos);
        // The text of the system error has to be passed on along with the path.
        EXPECT_NE(std::string(error.what()).find("No such file"), std::string::npos);
    }
    // Sources are read before any article is written, so a failure there leaves no output.
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "dogs1.txt"));
}

TEST_F(ArticleSwapTest, AKeywordThatNamesAnotherFolderIsRefused) {
    // The subfolder exists, so "sub/inner1.txt" could really be created; the refusal must come
    // from the keyword and not from a missing folder. In the same way "../escaped" would lead to a
    // writable place just above "out".
    std::filesystem::create_directory(dir / "out" / "sub");
    settings.Keyword = "../escaped";
    TestRun run(dir.path());
    EXPECT_THROW(ArticleSwap(settings, {Source("a.txt", "A\r\n")}, run.context), FileError);
    settings.Keyword = "sub/inner";
    EXPECT_THROW(ArticleSwap(settings, {Source("a.txt", "A\r\n")}, run.context), FileError);
    EXPECT_FALSE(std::filesystem::exists(dir / "escaped1.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "sub" / "inner1.txt"));
}

}  // namespace
}  // namespace pf
