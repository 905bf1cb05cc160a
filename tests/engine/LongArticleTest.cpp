// An article longer than a piece: its copies are drawn and written piece by piece, shown while
// they are made, and a stop in the middle writes what was drawn and the rest as it stands.

#include <gtest/gtest.h>

#include <atomic>

#include "EngineTestSupport.h"
#include "engine/ReplaceSynonyms.h"
#include "engine/RunJob.h"
#include "engine/SynonymCopy.h"
#include "support/TempDir.h"

namespace pf::test {
namespace {

// 200,000 words of "big" on one line: 800 kB, two pieces of 131,072 and 68,928 words.
constexpr int kWords = 200000;
constexpr int kFirstPieceWords = 131072;

std::string OneLongLine(const std::string& word = "big") {
    std::string text;
    for (int i = 0; i < kWords; ++i) {
        text += word;
        text += i + 1 < kWords ? " " : "";
    }
    return text;
}

// The long line as an article a copy is drawn from in pieces.
ArticleWords LongArticle(const std::string& word = "big") {
    ArticleWords article;
    article.text = OneLongLine(word) + "\r\n";
    article.pieceEnds = PieceEnds(article.text);
    article.wordCount = kWords;
    return article;
}

// The copy when the first `first` words of the first piece and the first `second` of the
// second were replaced by "large".
std::string CopyReplacing(int first, int second) {
    std::string text;
    for (int i = 0; i < kWords; ++i) {
        const bool replaced = i < first || (i >= kFirstPieceWords && i < kFirstPieceWords + second);
        text += replaced ? "large" : "big";
        text += i + 1 < kWords ? " " : "\r\n";
    }
    return text;
}

// Draws 0 (positions in ascending order, a group's first member) and asks for a stop at the
// given draw: each replacement takes two, one for the position, one for the member.
class StopAtDraw : public RandomSource {
public:
    explicit StopAtDraw(std::uint64_t draw) : draw_(draw) {}
    std::uint64_t Below(std::uint64_t) override {
        if (++made_ == draw_ && stop != nullptr) {
            stop->store(true);
        }
        return 0;
    }
    void ReseedFromClock() override {}
    std::atomic<bool>* stop = nullptr;

private:
    std::uint64_t draw_;
    std::uint64_t made_ = 0;
};

TEST(PieceEnds, CutsJustAfterASpaceSoThatNoWordIsSplit) {
    const std::string text = OneLongLine() + "\r\n";
    const std::vector<std::size_t> ends = PieceEnds(text);
    ASSERT_EQ(ends, (std::vector<std::size_t>{4u * kFirstPieceWords, text.size()}));
    EXPECT_EQ(text[ends[0] - 1], ' ');
    // A word longer than a piece is kept whole; a short text is one piece.
    const std::string longWord(kPieceBytes + 10, 'x');
    EXPECT_EQ(PieceEnds(longWord + " y"),
              (std::vector<std::size_t>{longWord.size() + 1, longWord.size() + 2}));
    EXPECT_EQ(PieceEnds(longWord), (std::vector<std::size_t>{longWord.size()}));
    EXPECT_EQ(PieceEnds("a b"), (std::vector<std::size_t>{3u}));
}

TEST(DrawCopyInPieces, WritesEachPieceAsSoonAsItIsDrawnAndReportsTheTurnsOnTheWay) {
    ArticleWords article = LongArticle();
    const SynonymGroups groups(std::vector<std::string>{"large/big"});
    const IgnoredKeywords none;
    CountReplaceableInPieces(article, false, {SynonymSource::List, &groups, &none});
    ASSERT_EQ(article.replaceableInPiece,
              (std::vector<std::int64_t>{kFirstPieceWords, kWords - kFirstPieceWords}));
    ZeroRandom random;
    const std::atomic<bool> stop{false};
    CopyProgress progress;
    struct Written {
        std::size_t bytes;
        std::int64_t replacedThen;
    };
    std::vector<Written> writes;
    std::string copy;
    const DrawnCopy drawn =
        DrawCopyInPieces(article, 15, false, {SynonymSource::List, &groups, &none}, random, stop,
                         &progress, [&](std::string_view bytes) {
                             writes.push_back({bytes.size(), progress.ReplacedSoFar()});
                             copy.append(bytes);
                         });
    // 15 % of 200,000 words: 30,000. Draws of 0 choose the first replaceable words, all of
    // them in the first piece.
    EXPECT_EQ(drawn.toChange, 30000);
    EXPECT_EQ(drawn.replaced, 30000);
    EXPECT_EQ(drawn.shortfallTurn, 0);
    EXPECT_TRUE(progress.IsCounted());
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].replacedThen, 30000);  // written, and reported, before the copy is done
    for (const Written& write : writes) {
        EXPECT_LE(write.bytes, 2 * kPieceBytes);
    }
    EXPECT_EQ(copy, CopyReplacing(30000, 0));
}

TEST(DrawCopyInPieces, ATooShortListLogsTheShortfallAtTheTurnOneDrawWould) {
    // No word can be replaced: the first turn uses up every position, the second says so.
    ArticleWords article = LongArticle("cow");
    const SynonymGroups groups(std::vector<std::string>{"large/big"});
    const IgnoredKeywords none;
    CountReplaceableInPieces(article, false, {SynonymSource::List, &groups, &none});
    ZeroRandom random;
    const std::atomic<bool> stop{false};
    std::string copy;
    const DrawnCopy drawn =
        DrawCopyInPieces(article, 15, false, {SynonymSource::List, &groups, &none}, random, stop,
                         nullptr, [&](std::string_view bytes) { copy.append(bytes); });
    EXPECT_EQ(drawn.replaced, 0);
    EXPECT_EQ(drawn.shortfallTurn, 2);
    EXPECT_EQ(copy, article.text);
}

TEST(DrawCopyInPieces, DrawsItsWordsUniformlyOverTheWholeArticle) {
    // The first piece holds a "big" every fourth word, the second nothing else: a quarter of
    // the replaceable words lie in the first piece. Each replaceable word must have the same
    // chance whichever piece it is in, and the copy gets all 30,000 words it asks for.
    ArticleWords article;
    for (int i = 0; i < kWords; ++i) {
        // Capitalised, so that a replacement shows even when it draws the word itself.
        article.text += i < kFirstPieceWords && i % 4 != 0 ? "cow" : "Big";
        article.text += i + 1 < kWords ? " " : "\r\n";
    }
    article.pieceEnds = PieceEnds(article.text);
    article.wordCount = kWords;
    const SynonymGroups groups(std::vector<std::string>{"large/big"});
    const IgnoredKeywords none;
    CountReplaceableInPieces(article, false, {SynonymSource::List, &groups, &none});
    ASSERT_EQ(article.replaceableInPiece,
              (std::vector<std::int64_t>{kFirstPieceWords / 4, kWords - kFirstPieceWords}));
    FastRandom random(20270105);
    const std::atomic<bool> stop{false};
    std::string copy;
    const DrawnCopy drawn =
        DrawCopyInPieces(article, 15, false, {SynonymSource::List, &groups, &none}, random, stop,
                         nullptr, [&](std::string_view bytes) { copy.append(bytes); });
    EXPECT_EQ(drawn.replaced, 30000);
    EXPECT_EQ(drawn.shortfallTurn, 0);

    // The replaceable words in ten runs of equal size; each should hold a tenth of the 30,000.
    constexpr int kBins = 10;
    const std::int64_t replaceable = kFirstPieceWords / 4 + (kWords - kFirstPieceWords);
    std::vector<double> replacedInBin(kBins, 0.0);
    std::int64_t index = 0;  // among the replaceable words
    for (const std::string_view word : SplitWords(copy)) {
        const bool replaced = word.starts_with("large") || word.starts_with("big");
        if (replaced || word.starts_with("Big")) {
            replacedInBin[static_cast<std::size_t>(index * kBins / replaceable)] +=
                replaced ? 1 : 0;
            ++index;
        }
    }
    ASSERT_EQ(index, replaceable);
    double chiSquare = 0;
    for (const double observed : replacedInBin) {
        const double expected = 30000.0 / kBins;
        chiSquare += (observed - expected) * (observed - expected) / expected;
    }
    // 27.88 is the 0.1 % point of chi-square with 9 degrees of freedom; a draw that gives the
    // first piece the share of its words (19,661 of 30,000) scores in the thousands.
    EXPECT_LT(chiSquare, 27.88) << testing::PrintToString(replacedInBin);
}

class LongArticleTest : public SynonymCopyFixture {
protected:
    LongArticleTest() {
        settings.SynonymListPath = dir.Write("lists/my.syn", "large/big\r\n").string();
        settings.ReplacementLevel = 1;
        settings.Copies = 2;
    }
};

TEST_F(LongArticleTest, AStopWritesWhatWasDrawnAndTheRestAsItStands) {
    // Draws of 0 give the first piece all 30,000 words (30,000 draws share them out), and the
    // stop comes with the 25,000th replacement: everything after it, the second piece too, is
    // the article as it stands. The second copy is never begun.
    for (const bool wholeRun : {false, true}) {
        TempDir out;
        JobSettings job = settings;
        job.OutputFolder = out.path().string();
        auto random = std::make_unique<StopAtDraw>(30000 + 2 * 25000);
        StopAtDraw& draws = *random;
        TestRun fresh(dir.path() / "app", std::move(random));
        draws.stop = &fresh.context.StopRequested;
        const std::string article = Article(OneLongLine());
        if (wholeRun) {
            SourceArticle row;
            row.FileName = "art.txt";
            row.FullPath = article;
            RunJob(job, {row}, fresh.context);
        } else {
            ReplaceSynonyms(job, article, fresh.context);
        }
        EXPECT_EQ(FilesIn(out.path()), (Files{{"art copy 1.txt", CopyReplacing(25000, 0)}}))
            << "whole run " << wholeRun;
        EXPECT_EQ(fresh.Messages(),
                  (Strings{": Creating copy 1 of art.txt", ": Changing 30000 of 200000 words (15%)",
                           ": Process was stopped by user"}))
            << "whole run " << wholeRun;
    }
}

TEST_F(LongArticleTest, ARunOnSeveralWorkersShowsAndWritesWhatOneThreadDoes) {
    settings.SynonymListPath =
        dir.Write("lists/mixed.syn", "large/big/huge\r\nquick/fast\r\nglad/happy\r\n").string();
    settings.ReplacementLevel = 3;
    std::string text;
    const char* words[] = {"big", "dog", "fast", "and", "happy", "cat"};
    for (int i = 0; i < kWords; ++i) {
        text += words[(i * 5) % 6];
        text += (i % 97 == 96) ? "\r\n" : " ";
    }
    const std::string article = Article(text);

    TempDir inTurn;
    JobSettings job = settings;
    job.OutputFolder = inTurn.path().string();
    TestRun one(dir.path() / "app", nullptr);
    one.context.UseSeed(9);
    {
        const RunScope scope(one.context);
        ReplaceSynonyms(job, article, one.context);
    }
    ASSERT_EQ(FilesIn(inTurn.path()).size(), 2u);
    SourceArticle row;
    row.FileName = "art.txt";
    row.FullPath = article;
    for (const std::size_t workers : {1u, 2u}) {
        TempDir out;
        job.OutputFolder = out.path().string();
        TestRun run(dir.path() / "app", nullptr);
        run.context.UseSeed(9);
        run.context.UseWorkers(workers);
        RunJob(job, {row}, run.context);
        EXPECT_EQ(FilesIn(out.path()), FilesIn(inTurn.path())) << "workers " << workers;
        EXPECT_EQ(run.Messages(), one.Messages()) << "workers " << workers;
        EXPECT_EQ(run.observer.gauge, one.observer.gauge) << "workers " << workers;
    }
}

}  // namespace
}  // namespace pf::test
