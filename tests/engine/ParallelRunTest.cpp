// A run worked on by several threads shows what a run on one thread shows: the same files,
// the same log lines in the same order, the same gauge; a stop or an error leaves files only
// for the articles whose log says they were made.

#include <gtest/gtest.h>

#include <algorithm>

#include <set>

#include "EngineTestSupport.h"
#include "common/FileError.h"
#include "engine/OutputPath.h"
#include "engine/ReplaceSynonyms.h"
#include "engine/RunJob.h"
#include "engine/UndrawnPositions.h"
#include "support/TempDir.h"

namespace pf::test {
namespace {

// What one run leaves behind. The defaulted comparison covers all three members, and the vectors
// in order, so one EXPECT_EQ also catches log lines or gauge events that changed places.
struct Outcome {
    Files files;
    Strings messages;
    std::vector<test::RecordingObserver::GaugeEvent> gauge;
    bool operator==(const Outcome&) const = default;
};

class ParallelRunTest : public ::testing::Test {
protected:
    // Builds 12 articles of 60 words, in five lines of 12. The step of 7 shares no factor with 10,
    // so ten words in a row use each entry of the list once, and adding a makes each article start
    // elsewhere: article 0 begins with entries 0, 7, 4 and article 1 with 1, 8, 5.
    ParallelRunTest() {
        std::filesystem::create_directory(dir / "app");
        const std::string words[] = {
            "Big",   "fast", "and/or", "happy", "(quick).", "dog", "http://example.org/a/b",
            "large", "glad", "cat"};
        for (int a = 0; a < kArticles; ++a) {
            std::string text;
            for (int i = 0; i < 60; ++i) {
                text += words[(i * 7 + a) % 10];
                text += (i % 12 == 11) ? "\r\n" : " ";
            }
            const std::string name = "a" + std::to_string(a) + ".txt";
            SourceArticle row;
            row.FileName = name;
            row.FullPath = dir.Write("in/" + name, text).string();
            articles.push_back(row);
        }
        settings.Synonym = true;
        settings.ReplacementLevel = 4;
        settings.Copies = 3;
        settings.SynonymListPath =
            dir.Write("app/synonyms.syn",
                      "big/large/huge/great\r\nfast/quick/rapid\r\nhappy/glad/cheerful\r\n"
                      "and/or/either\r\ndog/hound/cur\r\n")
                .string();
    }

    // One run into a fresh output folder.
    Outcome Run(std::optional<std::uint64_t> seed, std::size_t workers, bool swap = false) {
        // A new folder for each run, since FilesIn would otherwise also return the files of
        // earlier runs and the comparison would mean nothing.
        const auto out = dir / ("out" + std::to_string(++runs));
        std::filesystem::create_directory(out);
        JobSettings job = settings;
        job.OutputFolder = out.string();
        job.Swap = swap;
        job.Keyword = "s";
        job.ArticlesToWrite = 30;
        job.ParagraphsPerArticle = 3;
        TestRun run(dir / "app", nullptr);
        // Without a seed the context is left as it is, which is what the test of unseeded runs
        // relies on.
        if (seed) {
            run.context.UseSeed(*seed);
        }
        run.context.UseWorkers(workers);
        RunJob(job, articles, run.context);
        return {FilesIn(out), run.Messages(), run.observer.gauge};
    }

    static constexpr int kArticles = 12;
    TempDir dir;
    std::vector<SourceArticle> articles;
    JobSettings settings;
    int runs = 0;
};

TEST_F(ParallelRunTest, ASeedGivesTheSameRunWhateverTheNumberOfWorkers) {
    for (const bool swap : {false, true}) {
        const Outcome one = Run(42, 1, swap);
        // Checked first, because two runs that wrote nothing would also compare equal. Without the
        // swap, 12 articles give 3 copies each, 36 files; with it, 30 new articles and 3 copies of
        // each give 30 + 90.
        ASSERT_EQ(one.files.size(), swap ? 30u + 90u : 36u);
        // Two threads may interleave differently from run to run, so the same call is made twice
        // and both results must match the single thread.
        EXPECT_EQ(Run(42, 2, swap), one) << "swap " << swap;
        EXPECT_EQ(Run(42, 2, swap), one) << "swap " << swap;
        EXPECT_EQ(Run(42, 3, swap), one) << "swap " << swap;
        // The seed is what fixes the draws: another one draws otherwise.
        EXPECT_NE(Run(43, 2, swap).files, one.files) << "swap " << swap;
    }
}

TEST_F(ParallelRunTest, WithoutASeedEveryRunDrawsAfresh) {
    EXPECT_NE(Run(std::nullopt, 2).files, Run(std::nullopt, 2).files);
}

TEST_F(ParallelRunTest, AStopLeavesFilesOnlyForTheCopiesTheLogShowsAsMade) {
    // The log shows a line once the files before it are in place, so a stop is asked for at
    // points of the run's own steps (its calls to service the window), not of the lines shown.
    int services = 0;
    {
        const auto out = dir / "whole";
        std::filesystem::create_directory(out);
        JobSettings job = settings;
        job.OutputFolder = out.string();
        TestRun run(dir / "app", nullptr);
        RunJob(job, articles, run.context);
        services = run.observer.services;
    }
    for (const std::size_t workers : {1u, 2u}) {
        for (const int stopAt : {1, services / 10, services / 3, services / 2}) {
            const auto out =
                dir / ("stop" + std::to_string(workers) + "-" + std::to_string(stopAt));
            std::filesystem::create_directory(out);
            JobSettings job = settings;
            job.OutputFolder = out.string();
            job.Insert = true;  // must not run after a stop
            TestRun run(dir / "app", nullptr);
            run.context.UseWorkers(workers);
            run.observer.onService = [&] {
                if (run.observer.services >= stopAt) {
                    run.context.StopRequested = true;
                }
            };
            RunJob(job, articles, run.context);

            const Strings messages = run.Messages();
            std::set<std::string> made;
            int closings = 0;
            for (std::size_t i = 0; i < messages.size(); ++i) {
                const std::string prefix = ": Creating copy ";
                if (messages[i].rfind(prefix, 0) == 0) {
                    // ": Creating copy n of aK.txt" -> "aK copy n.txt"
                    const std::string rest = messages[i].substr(prefix.size());
                    const std::string n = rest.substr(0, rest.find(' '));
                    const std::string name = rest.substr(rest.find(" of ") + 4);
                    made.insert(name.substr(0, name.size() - 4) + " copy " + n + ".txt");
                }
                if (messages[i] == ": Process was stopped by user" ||
                    messages[i] == ": Process completed") {
                    ++closings;
                }
            }
            std::set<std::string> written;
            for (const auto& [name, bytes] : FilesIn(out)) {
                written.insert(name);
            }
            const std::string what =
                "workers " + std::to_string(workers) + ", stop at " + std::to_string(stopAt);
            EXPECT_EQ(written, made) << what;
            EXPECT_EQ(closings, kArticles) << what;  // one closing line per article
            EXPECT_EQ(messages.back(), ": Process was stopped by user") << what;
            EXPECT_LT(made.size(), 36u) << what;
        }
    }
}

TEST_F(ParallelRunTest, AnArticleThatCannotBeReadEndsTheRunAtItsTurn) {
    articles[5].FullPath = test::UnreadableFile(dir / "in" / "bad.txt").string();
    const auto out = dir / "out-error";
    std::filesystem::create_directory(out);
    JobSettings job = settings;
    job.OutputFolder = out.string();
    TestRun run(dir / "app", nullptr);
    run.context.UseWorkers(2);
    EXPECT_THROW(RunJob(job, articles, run.context), FileError);
    std::set<std::string> expected;
    for (int a = 0; a < 5; ++a) {
        for (int n = 1; n <= 3; ++n) {
            expected.insert("a" + std::to_string(a) + " copy " + std::to_string(n) + ".txt");
        }
    }
    std::set<std::string> written;
    for (const auto& [name, bytes] : FilesIn(out)) {
        written.insert(name);
    }
    EXPECT_EQ(written, expected);  // nothing after it, nothing half-written beside them
    EXPECT_EQ(run.Messages().back(), ": Creating copy 1 of bad.txt");
}

// The output folder is the input folder, and the first article's copy takes the name of the
// second article: a run on one thread replaces the second article before it reads it.
class CopyOverAnInputTest : public ::testing::Test {
protected:
    CopyOverAnInputTest() {
        std::filesystem::create_directory(dir / "app");
        settings.Synonym = true;
        settings.ReplacementLevel = 5;
        settings.Copies = 1;
        settings.SynonymListPath =
            dir.Write("app/synonyms.syn",
                      "big/large/huge/great\r\nfast/quick/rapid\r\nhappy/glad/cheerful\r\n"
                      "dog/hound/cur\r\ncat/kitten/feline\r\n")
                .string();
    }

    // A fresh input folder; returns its two articles in run order.
    std::vector<std::string> MakeFolder(const std::string& name) {
        const std::filesystem::path in = dir / name;
        return {dir.Write(name + "/a/x.txt",
                          "The big dog ran fast and the happy cat sat on a large mat near the "
                          "quick fox\r\n")
                    .string(),
                dir.Write(name + "/" + secondName,
                          "A glad hound was rapid and cheerful near a huge cat\r\n")
                    .string()};
    }

    struct Outcome {
        Files files;
        Strings messages;
    };

    // The run as the window starts it, on `workers` threads.
    Outcome Run(std::uint64_t seed, std::size_t workers) {
        const std::string name = "run-" + std::to_string(++folders);
        const std::vector<std::string> inputs = MakeFolder(name);
        std::vector<SourceArticle> rows;
        for (const std::string& input : inputs) {
            SourceArticle row;
            row.FileName = FileNameOf(input);
            row.FullPath = input;
            rows.push_back(row);
        }
        JobSettings job = settings;
        job.OutputFolder = (dir / name).string();
        TestRun run(dir / "app", nullptr);
        run.context.UseSeed(seed);
        run.context.UseWorkers(workers);
        RunJob(job, rows, run.context);
        return {FilesIn(dir / name), run.Messages()};
    }

    // The same articles, each copy made and put in place before the next article is read.
    Outcome RunInTurn(std::uint64_t seed) {
        const std::string name = "turn-" + std::to_string(++folders);
        const std::vector<std::string> inputs = MakeFolder(name);
        JobSettings job = settings;
        job.OutputFolder = (dir / name).string();
        TestRun run(dir / "app", nullptr);
        run.context.UseSeed(seed);
        const RunScope scope(run.context);
        for (const std::string& input : inputs) {
            ReplaceSynonyms(job, input, run.context);
        }
        return {FilesIn(dir / name), run.Messages()};
    }

    TempDir dir;
    JobSettings settings;
    std::string secondName = "x copy 1.txt";  // where the first article's output goes
    int folders = 0;
};

// The article's spintax, written after its copies, can replace a later input too.
TEST_F(CopyOverAnInputTest, AnInputTheSpintaxOfAnEarlierArticleReplacesIsReadAfterIt) {
    settings.WriteSpintax = true;
    secondName = "x spintax.txt";
    for (const std::size_t workers : {1u, 2u, 4u}) {
        const Outcome run = Run(7, workers);
        // Read after the first article's spintax replaced it: that article's 18 words, spun.
        const auto second = std::find(run.messages.begin(), run.messages.end(),
                                      ": Creating copy 1 of x spintax.txt");
        ASSERT_NE(second, run.messages.end()) << "workers " << workers;
        EXPECT_EQ(*std::next(second), ": Changing 14 of 18 words (75%)") << "workers " << workers;
    }
}

TEST_F(CopyOverAnInputTest, TheArticleIsReadOnlyAfterTheCopyThatReplacesItIsInPlace) {
    // Twenty times the seed of the report, and twenty other seeds.
    std::vector<std::uint64_t> seeds(20, 7);
    for (std::uint64_t seed = 100; seed < 120; ++seed) {
        seeds.push_back(seed);
    }
    for (const std::uint64_t seed : seeds) {
        const Outcome inTurn = RunInTurn(seed);
        // The second article read is the first one's copy: its words, not the 11 it had.
        ASSERT_EQ(inTurn.messages[1], ": Changing 14 of 18 words (75%)");
        ASSERT_EQ(inTurn.messages[5], ": Changing 14 of 18 words (75%)") << "seed " << seed;
        ASSERT_EQ(inTurn.files.size(), 3u);  // the folder "a" and the two copies
        ASSERT_EQ(inTurn.files.count("x copy 1 copy 1.txt"), 1u);
        for (const std::size_t workers : {1u, 2u}) {
            const Outcome run = Run(seed, workers);
            EXPECT_EQ(run.files, inTurn.files) << "seed " << seed << ", workers " << workers;
            EXPECT_EQ(Strings(run.messages.begin(), run.messages.begin() + 8),
                      Strings(inTurn.messages.begin(), inTurn.messages.begin() + 8))
                << "seed " << seed << ", workers " << workers;
        }
    }
}

TEST(CopyOriginOf, FindsTheArticleWhoseCopyTakesTheName) {
    const struct {
        std::string name;
        std::optional<std::string> article;
        int number;
    } cases[] = {
        {"x copy 1.txt", "x.txt", 1},
        {"my.notes copy 12.txt", "my.notes.txt", 12},
        {"draft copy 3", "draft", 3},
        {"x copy 1 copy 2.txt", "x copy 1.txt", 2},
        {"x copy 01.txt", std::nullopt, 0},  // the number is written without leading zeros
        {"x copy .txt", std::nullopt, 0},
        {"x copy 1.txt.bak", std::nullopt, 0},  // the number stands before the last dot
        {"xcopy 1.txt", std::nullopt, 0},
        {"x.txt", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const std::optional<CopyOrigin> origin = CopyOriginOf(c.name);
        ASSERT_EQ(origin.has_value(), c.article.has_value()) << c.name;
        if (origin) {
            EXPECT_EQ(origin->articleName, *c.article) << c.name;
            EXPECT_EQ(origin->copyNumber, c.number) << c.name;
            EXPECT_EQ(CopyFileName(origin->articleName, origin->copyNumber), c.name);
        }
    }
}

TEST(UndrawnPositions, DrawsEveryPositionOnceEachTurnWithTheSameChance) {
    constexpr std::size_t kCount = 8;
    constexpr int kRounds = 80000;
    // How often each position came out at each turn of the draw.
    std::vector<std::vector<int>> drawnAt(kCount, std::vector<int>(kCount, 0));
    UndrawnPositions positions;
    // A fixed seed makes the counts the same at each execution, so the tolerance below cannot fail
    // now and then by chance.
    FastRandom random(2024);
    for (int round = 0; round < kRounds; ++round) {
        // One object serves all rounds; Reset has to bring back the full set of positions after
        // the last round emptied it.
        positions.Reset(kCount);
        std::set<std::size_t> seen;
        for (std::size_t turn = 0; turn < kCount; ++turn) {
            const std::size_t position = positions.Draw(random);
            ASSERT_TRUE(seen.insert(position).second) << "drawn twice: " << position;
            ++drawnAt[turn][position];
        }
        ASSERT_EQ(positions.Count(), 0u);
    }
    // Every position at every turn about kRounds / kCount = 10000 times; 5 standard deviations
    // are about 470.
    for (std::size_t turn = 0; turn < kCount; ++turn) {
        for (std::size_t position = 0; position < kCount; ++position) {
            EXPECT_NEAR(drawnAt[turn][position], kRounds / static_cast<int>(kCount), 500)
                << "turn " << turn << ", position " << position;
        }
    }
}

}  // namespace
}  // namespace pf::test
