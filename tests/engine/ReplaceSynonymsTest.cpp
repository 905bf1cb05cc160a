/*
 * Runs the synonym replacement on known input, from the helpers that count, clean, split and
 * replace words up to whole copies on disk. The ReplaceSynonymsTest cases put an article into a
 * temporary folder, call ReplaceSynonyms with shared settings and a shared run context, then
 * compare the copies' bytes, the log lines or the gauge. Their exact results rest on draws of 0,
 * which bring the word positions up in order and pick a group's first member. ReplacementLevel
 * stands for a percentage: 15 % in the untouched settings, 45 % at level 3 and 75 % at level 5.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "common/FileError.h"
#include "engine/ReplaceSynonyms.h"
#include "engine/RunContext.h"
#include "engine/SynonymCopy.h"
#include "support/TempDir.h"

namespace pf::test {
namespace {

TEST(WordsToChange, RoundsHalfToEvenInWholeNumbers) {
    const struct {
        // The largest row needs 64 bits: 1000000007 * 45 is 45000000315, more than 32 bits hold.
        std::int64_t words;
        int percentage;
        std::int64_t expected;
    } cases[] = {
        {10, 15, 2},  // 1.5
        {30, 15, 4},  // 4.5
        {50, 15, 8},  // 7.5
        {7, 15, 1},   // 1.05
        {0, 15, 0},     {40, 0, 0},
        {1, 30, 0},                                   // 0.3
        {2, 75, 2},                                   // 1.5
        {6, 75, 4},                                   // 4.5
        {3, 75, 2},                                   // 2.25
        {500, 75, 375}, {1000000007, 45, 450000003},  // 450000003.15
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WordsToChange(c.words, c.percentage), c.expected)
            << c.words << " words at " << c.percentage << "%";
    }
}

// Without an encoding argument the word is taken as UTF-8, so the inverted question mark is the
// pair C2 BF. Line breaks are dropped like punctuation, which fuses the words on both sides of a
// blank line; the article tests below depend on that. Commas, quotes, colons and exclamation marks
// stay and are part of the word looked up.
TEST(CleanWord, RemovesOnlyTheListedCharactersAndLowersAsciiLetters) {
    const struct {
        std::string word;
        std::string expected;
    } cases[] = {
        {"(Big).", "big"},
        {"e-mail;", "email"},
        {"big,", "big,"},
        {"\"Don't!\":", "\"don't!\":"},
        {"end.\r\n\r\nNext", "endnext"},
        {"\xC2\xBFQu\xC3\xA9?", "qu\xC3\xA9"},  // inverted question mark, then e acute kept
        {"a\xE2\x80\xBF"
         "b",
         "a\xE2\x80\xBF"
         "b"},                       // a BF byte inside another character stays
        {"\xBF", "\xBF"},            // and so does a lone one
        {"\xC3\x80X", "\xC3\x80x"},  // only ASCII capitals are lowered
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CleanWord(c.word), c.expected) << c.word;
    }
}

// The number goes before the last dot, so "my.notes.txt" keeps its first one. A name without a dot
// gets the number at its end, and the extension keeps its case.
TEST(CopyFileName, PutsTheCopyNumberBeforeTheExtension) {
    EXPECT_EQ(CopyFileName("article.txt", 1), "article copy 1.txt");
    EXPECT_EQ(CopyFileName("my.notes.txt", 2), "my.notes copy 2.txt");
    EXPECT_EQ(CopyFileName("draft", 1), "draft copy 1");
    EXPECT_EQ(CopyFileName("dogs12.TXT", 100), "dogs12 copy 100.TXT");
}

// The space is the one separator, so a line break stays inside a word and "b\r\nc" counts once. A
// leading or doubled space gives an empty word, while a space at the very end adds none. The
// results are views, so the text that was split must outlive them.
TEST(SplitWords, CutsAtEverySingleSpace) {
    using Views = std::vector<std::string_view>;
    EXPECT_EQ(SplitWords(""), Views{});
    EXPECT_EQ(SplitWords("a b\r\nc "), (Views{"a", "b\r\nc"}));
    EXPECT_EQ(SplitWords("a  b"), (Views{"a", "", "b"}));
    EXPECT_EQ(SplitWords(" a"), (Views{"", "a"}));
}

// The look-up uses the cleaned word, but the synonym is put into the word as written. "(Big)."
// cleans to "big", which is then found inside the original without regard to case, so the brackets
// and the dot survive. "well-known" cleans to "wellknown", which the original does not contain, so
// there is nothing to exchange.
TEST(ReplaceWord, KeepsWhatSurroundsTheWordAndHonoursTheIgnoredList) {
    const SynonymGroups groups({"large/big", "huge/big,", "good/wellknown", "/gone", "x/y//z"});
    const IgnoredKeywords none;
    const IgnoredKeywords ignored(std::vector<std::string>{"WellKnown"});
    ZeroRandom random;  // always the first member
    const struct {
        std::string word;
        // No value means the word does not count as replaced. A value counts even when it equals
        // the input, so the two must not be merged.
        std::optional<std::string> expected;
    } cases[] = {
        {"(Big).", "(large)."},
        {"Big", "large"},
        {"BIG!", std::nullopt},        // "big!" is in no group
        {"big,", "huge"},              // the comma is part of the word looked up
        {"well-known", "well-known"},  // found, but not as written: unchanged, yet replaced
        {"gone", std::nullopt},        // the synonym drawn is empty and so is the result
        {"", std::nullopt},            // the empty word matches "/gone" but stays empty
        {"nothing", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceWord(c.word, groups, none, random), c.expected) << c.word;
    }
    // Keywords are compared with the cleaned word and without case: "Well-Known" becomes
    // "wellknown" and meets the entry "WellKnown". The same group gave a value above, so the
    // missing value here comes from the ignored list alone.
    EXPECT_EQ(ReplaceWord("Well-Known", groups, ignored, random), std::nullopt);
}

class ReplaceSynonymsTest : public SynonymCopyFixture {
protected:
    ReplaceSynonymsTest() {
        // The settings keep this path, so a test that needs other groups overwrites lists/my.syn
        // and leaves the settings alone.
        settings.SynonymListPath =
            dir.Write("lists/my.syn", "large/big\r\nquick/fast\r\n").string();
    }
};

TEST_F(ReplaceSynonymsTest, ReplacesTheShareOfWordsInEveryCopy) {
    // Words: "A", "big,", "fast", "(Big)", "dog.\r\n"; 45 % of 5 is 2. With every draw 0 the
    // positions are tried in order: "A" and "big," have no group, "fast" and "(Big)" do.
    settings.ReplacementLevel = 3;
    settings.Copies = 2;
    const std::string article = Article("A big, fast (Big) dog.\n");
    ReplaceSynonyms(settings, article, run.context);

    // The article ends its line with a bare LF, yet the copy ends it with CR LF.
    EXPECT_EQ(Out("art copy 1.txt"), "A big, quick (large) dog.\r\n");
    EXPECT_EQ(Out("art copy 2.txt"), "A big, quick (large) dog.\r\n");
    EXPECT_EQ(ReadBytes(article), "A big, fast (Big) dog.\n");  // the article stays as it was
    // The outputs are full paths in the order of the copies.
    EXPECT_EQ(run.context.SynonymOutputs, (Strings{(dir / "out" / "art copy 1.txt").string(),
                                                   (dir / "out" / "art copy 2.txt").string()}));
    EXPECT_EQ(run.Messages(),
              (Strings{": Creating copy 1 of art.txt", ": Changing 2 of 5 words (45%)",
                       ": Creating copy 2 of art.txt", ": Changing 2 of 5 words (45%)",
                       ": Process completed"}));
    using E = test::RecordingObserver::GaugeEvent;
    // Each copy sets the gauge afresh: M carries the 2 words to change, P starts at 0 and moves on
    // as a turn begins, and the final position is sent once more at the end. Two copies therefore
    // give this sequence twice.
    const std::vector<E> perCopy = {{'M', 2}, {'P', 0}, {'P', 1}, {'P', 2}, {'P', 2}};
    std::vector<E> expected = perCopy;
    expected.insert(expected.end(), perCopy.begin(), perCopy.end());
    EXPECT_EQ(run.observer.gauge, expected);
}

TEST_F(ReplaceSynonymsTest, KeywordsToIgnoreAreNeverReplaced) {
    // The entry is in capitals and still blocks "fast". The goal stays at 2 words, but "(Big)" is
    // the one word left that can be replaced.
    dir.Write("app/ignorekwds.dat", "FAST\r\n");
    settings.ReplacementLevel = 3;
    ReplaceSynonyms(settings, Article("A big, fast (Big) dog.\n"), run.context);
    EXPECT_EQ(Out("art copy 1.txt"), "A big, fast (large) dog.\r\n");
}

TEST_F(ReplaceSynonymsTest, TooFewReplaceableWordsLogTheShortfallAndStillWriteTheCopy) {
    // 75 % of 3 words is 2; no word has a group, so the first turn tries them all.
    settings.ReplacementLevel = 5;
    // "two\nthree" is one word because no space parts it, hence 3 words and not 4. The last line
    // has no line end in the article and gains CR LF in the copy.
    ReplaceSynonyms(settings, Article("one two\nthree four"), run.context);
    EXPECT_EQ(Out("art copy 1.txt"), "one two\r\nthree four\r\n");
    EXPECT_EQ(run.Messages(),
              (Strings{": Creating copy 1 of art.txt", ": Changing 2 of 3 words (75%)",
                       ": No enough synonyms to meet the desired percentage. Only 0 of 2 words "
                       "were replaced",
                       ": Process completed"}));
}

TEST_F(ReplaceSynonymsTest, WordsJoinedAcrossALineBreakAreOneWord) {
    dir.Write("lists/my.syn", "finish/endnext\r\n");
    settings.ReplacementLevel = 5;  // 75 % of 2 words: 2 (1.5 to even)
    ReplaceSynonyms(settings, Article("The end.\r\n\r\nNext"), run.context);
    // "end.\r\n\r\nNext" cleans to "endnext", which is a member, but is not found as written:
    // the word stays and counts as replaced; "The" has no group.
    EXPECT_EQ(Out("art copy 1.txt"), "The end.\r\n\r\nNext\r\n");
    EXPECT_EQ(run.Messages(),
              (Strings{": Creating copy 1 of art.txt", ": Changing 2 of 2 words (75%)",
                       ": No enough synonyms to meet the desired percentage. Only 1 of 2 words "
                       "were replaced",
                       ": Process completed"}));
}

TEST_F(ReplaceSynonymsTest, NoLevelSelectedWritesCopiesWithNothingReplaced) {
    // No level differs from level 0: here copies are written at 0 %, while level 0 writes none.
    settings.ReplacementLevel = std::nullopt;
    std::string text;
    // Forty replaceable words make a wrong percentage visible: at 15 % six of them would have
    // changed.
    for (int i = 0; i < 40; ++i) {
        text += i == 0 ? "big" : " big";
    }
    ReplaceSynonyms(settings, Article(text), run.context);
    EXPECT_EQ(Out("art copy 1.txt"), text + "\r\n");
    EXPECT_EQ(run.Messages()[1], ": Changing 0 of 40 words (0%)");
}

TEST_F(ReplaceSynonymsTest, AnEmptyArticleGivesEmptyCopies) {
    // An article without words still runs through a copy, and no line end is added to the empty
    // text.
    ReplaceSynonyms(settings, Article(""), run.context);
    EXPECT_EQ(Out("art copy 1.txt"), "");
    EXPECT_EQ(run.Messages(), (Strings{": Creating copy 1 of art.txt",
                                       ": Changing 0 of 0 words (15%)", ": Process completed"}));
}

TEST_F(ReplaceSynonymsTest, ANulByteEndsTheArticle) {
    // The length 14 is given because a plain literal would end at the NUL, and the test would then
    // pass without ever having one in the file.
    ReplaceSynonyms(settings, Article(std::string("one\r\ntwo\0three", 14)), run.context);
    EXPECT_EQ(Out("art copy 1.txt"), "one\r\ntwo\r\n");
}

// Each row spoils one condition and leaves the rest valid, so none can pass because of another.
// Called directly, ReplaceSynonyms says nothing about a missing list; a whole run through RunJob
// does log it.
TEST_F(ReplaceSynonymsTest, NothingToDoLogsOnlyTheClosingLine) {
    const std::string article = Article("big\r\n");
    const struct {
        const char* what;
        std::optional<int> level;
        std::string listPath;
        std::string articlePath;
    } cases[] = {
        {"level 0", 0, settings.SynonymListPath, article},
        {"missing list", 1, (dir / "none.syn").string(), article},
        {"a folder as the list", 1, (dir / "lists").string(), article},
        {"missing article", 1, settings.SynonymListPath, (dir / "in" / "none.txt").string()},
    };
    for (const auto& c : cases) {
        // A fresh context for each row keeps the log lines and outputs of one from showing up in
        // the next.
        TestRun fresh(dir.path() / "app");
        JobSettings job = settings;
        job.ReplacementLevel = c.level;
        job.SynonymListPath = c.listPath;
        ReplaceSynonyms(job, c.articlePath, fresh.context);
        EXPECT_EQ(fresh.Messages(), Strings{": Process completed"}) << c.what;
        EXPECT_TRUE(fresh.context.SynonymOutputs.empty()) << c.what;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
}

TEST_F(ReplaceSynonymsTest, AnArticleRemovedAfterItWasLookedAtGetsNoCopyAsAMissingOne) {
    // Seen to exist when its turn came, gone when its text is read (another program removed
    // it): no copy and no line, and the run goes on.
    const std::string article = Article("big\r\n");
    const SynonymArticle seen(settings, article, run.context);
    // Must hold before the file is removed; otherwise the article would have counted as missing
    // from the start and the removal would prove nothing.
    ASSERT_TRUE(seen.MakesCopies());
    std::filesystem::remove(article);
    ZeroRandom random;
    const std::atomic<bool> stop{false};
    PreparedCopy copy = seen.Prepare(1, random, stop);
    EXPECT_TRUE(copy.vanished);
    EXPECT_TRUE(seen.Vanished());
    // ShowCopy takes the copy by move, so its flag is checked before this. For a vanished copy it
    // must neither log nor create a file.
    ShowCopy(std::move(copy), seen.Name(), run.context);
    EXPECT_EQ(run.Messages(), Strings{});
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
}

TEST_F(ReplaceSynonymsTest, AStopBeforeTheCallWritesNothing) {
    // A direct call does not clear this flag; that is done by RunScope, which this test leaves
    // out.
    run.context.StopRequested = true;
    ReplaceSynonyms(settings, Article("big\r\n"), run.context);
    EXPECT_EQ(run.Messages(), Strings{": Process was stopped by user"});
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
}

TEST_F(ReplaceSynonymsTest, AStopDuringTheTurnsWritesTheCopySoFar) {
    settings.ReplacementLevel = 5;  // 75 % of 4 words: 3
    settings.Copies = 3;
    run.observer.onService = [&] {
        // The four events are M 3, P 0, P 1 and P 2, the last one marking the second turn.
        if (run.observer.gauge.size() >= 4) {  // after the second turn has begun
            run.context.StopRequested = true;
        }
    };
    ReplaceSynonyms(settings, Article("big fast big fast"), run.context);
    // The second turn was under way when Stop came: it ends without a draw.
    EXPECT_EQ(Out("art copy 1.txt"), "large fast big fast\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "art copy 2.txt"));
    // One of 3 words was replaced, yet no shortfall is logged: a stopped copy closes with the stop
    // line alone.
    EXPECT_EQ(run.Messages(),
              (Strings{": Creating copy 1 of art.txt", ": Changing 3 of 4 words (75%)",
                       ": Process was stopped by user"}));
}

TEST_F(ReplaceSynonymsTest, AListEditedDuringTheRunIsReadForTheNextArticle) {
    settings.ReplacementLevel = 5;  // 75 % of one word: 1
    // One scope spans the three calls, as in a run over several articles, so whatever the context
    // keeps for a run is still held when the files change.
    RunScope scope(run.context);
    ReplaceSynonyms(settings, Article("big", "a.txt"), run.context);
    // Same size, newer time: only the modification time tells the lists apart.
    dir.Write("lists/my.syn", "hugE/big\r\nquick/fast\r\n");
    // Two writes in quick succession can get the same time on a file system with coarse stamps, so
    // the time is moved on by hand.
    std::filesystem::last_write_time(
        settings.SynonymListPath,
        std::filesystem::last_write_time(settings.SynonymListPath) + std::chrono::seconds(5));
    ReplaceSynonyms(settings, Article("big", "b.txt"), run.context);
    EXPECT_EQ(Out("a copy 1.txt"), "large\r\n");
    // The listed "hugE" is written in lower case.
    EXPECT_EQ(Out("b copy 1.txt"), "huge\r\n");
    // The keywords change in mid-run as well, and the third article must already obey them.
    dir.Write("app/ignorekwds.dat", "big\r\n");
    ReplaceSynonyms(settings, Article("big", "c.txt"), run.context);
    EXPECT_EQ(Out("c copy 1.txt"), "big\r\n");
}

// Unreadable differs from missing: a missing list or article ends quietly with the closing line,
// an unreadable one throws.
TEST_F(ReplaceSynonymsTest, FilesThatCannotBeReadOrWrittenEndTheCallWithTheirName) {
    {
        JobSettings job = settings;
        job.SynonymListPath = test::UnreadableFile(dir / "lists" / "bad.syn").string();
        EXPECT_THROW(ReplaceSynonyms(job, Article("big"), run.context), FileError);
        EXPECT_THROW(
            ReplaceSynonyms(settings, test::UnreadableFile(dir / "in" / "bad.txt").string(),
                            run.context),
            FileError);
    }
    {
        JobSettings job = settings;
        // The output folder is not created on demand. The error names the copy that could not be
        // written, not the article it came from.
        job.OutputFolder = (dir / "missing").string();
        try {
            ReplaceSynonyms(job, Article("big"), run.context);
            FAIL() << "no error";
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find("art copy 1.txt"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace pf::test
