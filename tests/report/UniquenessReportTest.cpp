#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

#include "common/FileError.h"
#include "report/UniquenessReport.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using test::TempDir;
using Paths = std::vector<std::filesystem::path>;

// The outputs as the measure takes them.
std::vector<std::string> Spelled(const Paths& paths) {
    return {paths.begin(), paths.end()};
}

// Does not override CancelRequested, so the base class's answer applies; Measure counts on a run
// with this object reaching its end.
class NoProgress : public ReportProgress {
public:
    void Progress(ReportStage, std::size_t, std::size_t) override {}
};

// Asks for a cancel at the very first query, before any work can have finished.
class CancellingProgress : public ReportProgress {
public:
    void Progress(ReportStage, std::size_t, std::size_t) override { ++calls; }
    bool CancelRequested() const override { return true; }
    int calls = 0;
};

// 12 + 15 + 13 = 40 words, the count expected of the copy in ScoresAgainstTheSources. Changing the
// wording here or in kCats shifts the numbers in several tests.
const char* const kDogs =
    "Dogs are loyal companions and they love long walks in the park.\r\n"
    "\r\n"
    "A dog needs fresh water, good food and a warm place to sleep every night.\r\n"
    "\r\n"
    "Training a puppy takes patience, but the reward is a friend for life.\r\n";
const char* const kCats =
    "Cats sleep most of the day and hunt in the quiet hours of the evening.\r\n"
    "\r\n"
    "A cat keeps itself clean and asks for little more than a sunny window.\r\n";

UniquenessReport Measure(const Paths& outputs, const Paths& sources) {
    NoProgress progress;
    auto report = MeasureUniqueness(Spelled(outputs), sources, progress);
    EXPECT_TRUE(report.has_value());
    return report ? *report : UniquenessReport{};
}

class UniquenessFixture : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so a test can add its outputs without seeing
    // those of another. The sources lie under in/ and the tests write their outputs under out/.
    void SetUp() override {
        sources = {dir.Write("in/dogs.txt", kDogs), dir.Write("in/cats.txt", kCats)};
    }
    TempDir dir;
    Paths sources;
};

TEST_F(UniquenessFixture, ScoresAgainstTheSources) {
    // A copy differs only in line breaks, case and the punctuation the cleaning drops.
    const std::string copy =
        "dogs are loyal companions and they love long walks in the park\n"
        "A dog needs fresh water, good food and a warm place to sleep every night.\n"
        "TRAINING a puppy takes patience, but the reward is a friend for life";
    // Whole source paragraphs, swapped: only the shingles across a paragraph break are new.
    const std::string swap = std::string(
        "A cat keeps itself clean and asks for little more than a sunny window.\r\n"
        "Training a puppy takes patience, but the reward is a friend for life.\r\n"
        "Dogs are loyal companions and they love long walks in the park.\r\n"
        "Cats sleep most of the day and hunt in the quiet hours of the evening.\r\n");
    // Scores are read back by position, so report.outputs must keep the order of this list,
    // whatever the uniqueness.
    const Paths outputs = {
        dir.Write("out/copy.txt", copy),
        dir.Write("out/new.txt",
                  "Quantum ferrets juggle seventeen violet umbrellas beneath Neptune."),
        dir.Write("out/swap.txt", swap),
        dir.Write("out/short-known.txt", "Dogs, cats"),
        dir.Write("out/short-new.txt", "zebra dogs"),
    };
    const UniquenessReport report = Measure(outputs, sources);
    ASSERT_EQ(report.outputs.size(), 5u);
    EXPECT_DOUBLE_EQ(report.outputs[0].uniqueness, 0.0);
    EXPECT_DOUBLE_EQ(report.outputs[1].uniqueness, 100.0);
    // The swapped text has 54 words and so 51 shingles. Each of its three paragraph breaks is
    // crossed by 3 of them, which gives 9 / 51, about 17.6 %.
    EXPECT_GT(report.outputs[2].uniqueness, 0.0);  // 9 of 51 shingles span a paragraph break
    EXPECT_LT(report.outputs[2].uniqueness, 20.0);
    // Fewer than four words: compared word by word ("dogs," keeps its comma, so it is new).
    EXPECT_DOUBLE_EQ(report.outputs[3].uniqueness, 50.0);
    // "zebra" is new and "dogs" is known from the sources: 1 of 2.
    EXPECT_DOUBLE_EQ(report.outputs[4].uniqueness, 50.0);
    EXPECT_EQ(report.outputs[0].words, 40u);
}

// Empty is judged by words, not by file size: blank.txt holds a lone dash, which the cleaning
// drops, and counts the same as the zero-byte file.
TEST_F(UniquenessFixture, EmptyOutputsHaveNoPercentageAndSortLast) {
    const Paths outputs = {
        dir.Write("out/blank.txt", " \r\n\r\n - \r\n"),
        dir.Write("out/copy.txt", kDogs),
        dir.Write("out/zero.txt", ""),
        dir.Write("out/new.txt", "Quantum ferrets juggle seventeen violet umbrellas."),
    };
    const UniquenessReport report = Measure(outputs, sources);
    EXPECT_TRUE(report.outputs[0].IsEmpty());
    EXPECT_TRUE(report.outputs[2].IsEmpty());
    EXPECT_FALSE(report.outputs[0].closest.has_value());
    // The copy at 0 %, the new text at 100 %, then the two empty outputs in the order they were
    // given.
    EXPECT_EQ(OrderByUniqueness(report), (std::vector<std::size_t>{1, 3, 0, 2}));
    EXPECT_EQ(report.summary.outputs, 4u);
    ASSERT_TRUE(report.summary.median.has_value());
    EXPECT_DOUBLE_EQ(*report.summary.median, 50.0);  // of 0 and 100; the empty ones left out
    EXPECT_EQ(report.summary.lowest, std::optional<std::size_t>(1));
}

// a and c differ only in a trailing line break, so their shingles are the same. Each names the
// other as closest, yet the summary counts them as one pair.
TEST_F(UniquenessFixture, IdenticalOutputsArePairedAtFullResemblance) {
    const std::string text =
        "Quantum ferrets juggle seventeen violet umbrellas beneath Neptune "
        "while the orchestra tunes its kettle drums.";
    const Paths outputs = {
        dir.Write("out/a.txt", text),
        dir.Write("out/b.txt", "Dogs are loyal companions and they love long walks."),
        dir.Write("out/c.txt", text + "\r\n"),
    };
    const UniquenessReport report = Measure(outputs, sources);
    ASSERT_TRUE(report.outputs[0].closest.has_value());
    EXPECT_EQ(*report.outputs[0].closest, 2u);
    EXPECT_DOUBLE_EQ(report.outputs[0].resemblance, 100.0);
    EXPECT_EQ(report.outputs[2].closest, std::optional<std::size_t>(0));
    EXPECT_FALSE(report.outputs[1].closest.has_value());  // shares nothing with the others
    EXPECT_EQ(report.summary.alikePairs, 1u);
}

// Hundreds of identical outputs, and a second mass alike to the first: every pair is counted
// (the identical ones by their sets' hash, the two masses as groups), none is left out for the
// size of the mass, and each output's closest is the lowest-numbered identical other one.
TEST_F(UniquenessFixture, MassesOfIdenticalOutputsAreCountedWhole) {
    const std::string text = kDogs;
    Paths outputs;
    for (int i = 0; i < 400; ++i) {
        outputs.push_back(dir.Write("out/a" + std::to_string(i) + ".txt", text));
    }
    for (int i = 0; i < 300; ++i) {
        outputs.push_back(dir.Write("out/b" + std::to_string(i) + ".txt", text + "and three more"));
    }
    outputs.push_back(dir.Write("out/other.txt", "Quantum ferrets juggle seventeen umbrellas."));
    const UniquenessReport report = Measure(outputs, sources);
    EXPECT_EQ(report.summary.alikePairs, 400u * 399 / 2 + 300u * 299 / 2 + 400u * 300);
    for (const std::size_t item : {0u, 1u, 399u, 400u, 401u, 699u}) {
        const std::size_t first = item < 400 ? 0 : 400;
        ASSERT_TRUE(report.outputs[item].closest.has_value()) << item;
        EXPECT_EQ(*report.outputs[item].closest, item == first ? first + 1 : first) << item;
        EXPECT_DOUBLE_EQ(report.outputs[item].resemblance, 100.0) << item;
    }
    EXPECT_FALSE(report.outputs[700].closest.has_value());
}

// An output alone among near-identical ones takes the most alike group's first output.
TEST_F(UniquenessFixture, AnOutputWithoutTwinIsClosestToTheFirstOfTheMostAlikeGroup) {
    const std::string text = kDogs;
    const Paths outputs = {
        dir.Write("out/0.txt", text + "one"),
        dir.Write("out/1.txt", text),
        dir.Write("out/2.txt", text + "one two three four five"),
        dir.Write("out/3.txt", text),
    };
    const UniquenessReport report = Measure(outputs, sources);
    EXPECT_EQ(report.outputs[0].closest, std::optional<std::size_t>(1));
    EXPECT_EQ(report.outputs[2].closest, std::optional<std::size_t>(0));
    EXPECT_EQ(report.outputs[3].closest, std::optional<std::size_t>(1));
    EXPECT_EQ(report.summary.alikePairs, 6u);  // every pair: all resemble each other by far
}

TEST_F(UniquenessFixture, TheSameFilesGiveTheSameReport) {
    Paths outputs;
    for (int i = 0; i < 20; ++i) {
        outputs.push_back(dir.Write(
            "out/" + std::to_string(i) + ".txt",
            std::string(i % 2 ? kDogs : kCats) + "extra words number " + std::to_string(i % 5)));
    }
    const UniquenessReport first = Measure(outputs, sources);
    NoProgress progress;
    ReportOptions options;
    options.threads = 1;
    options.cachedShingles = 1;  // every comparison reads its files again
    const auto second = MeasureUniqueness(Spelled(outputs), sources, progress, options);
    ASSERT_TRUE(second.has_value());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_EQ(first.outputs[i].uniqueness, second->outputs[i].uniqueness) << i;
        EXPECT_EQ(first.outputs[i].closest, second->outputs[i].closest) << i;
        EXPECT_EQ(first.outputs[i].resemblance, second->outputs[i].resemblance) << i;
    }
    EXPECT_EQ(first.summary.alikePairs, second->summary.alikePairs);
    // The ten outputs of one article differ in their last shingle only: all 45 pairs of each
    // article are alike.
    EXPECT_EQ(first.summary.alikePairs, 90u);
}

// Forty near-identical outputs, each with words of its own at the end: more than a bucket
// compares in full, so each is compared with a fixed number of the others in each band; every
// one still finds a closest that resembles it, and the summary says "at least" of the pairs.
TEST_F(UniquenessFixture, AMassOfNearIdenticalOutputsIsComparedInPart) {
    Paths outputs;
    for (int i = 0; i < 40; ++i) {
        outputs.push_back(dir.Write(
            "out/" + std::to_string(i) + ".txt",
            std::string(kDogs) + "closing words of copy " + std::to_string(i) + " alone"));
    }
    const UniquenessReport report = Measure(outputs, sources);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        ASSERT_TRUE(report.outputs[i].closest.has_value()) << i;
        EXPECT_GE(report.outputs[i].resemblance, kAlikeResemblance) << i;
    }
    EXPECT_TRUE(report.summary.alikePairsAtLeast);
    // Each band orders a bucket anew, so most pairs are met in some band.
    EXPECT_GE(report.summary.alikePairs, outputs.size() / 2);
    EXPECT_LE(report.summary.alikePairs, 40u * 39 / 2);
    EXPECT_NE(SummaryLine(report).find(", at least "), std::string::npos);
}

// An empty source list is valid input: nothing is known, so everything counts as new.
TEST_F(UniquenessFixture, NoSourcesMakeEveryWordNew) {
    const UniquenessReport report = Measure({dir.Write("out/a.txt", kDogs)}, {});
    EXPECT_DOUBLE_EQ(report.outputs[0].uniqueness, 100.0);
}

TEST_F(UniquenessFixture, AFileThatCannotBeReadIsNamed) {
    const auto missing = dir / "out" / "gone.txt";
    NoProgress progress;
    try {
        // The error has to name the file, since a run takes many and the user must learn which one
        // failed.
        MeasureUniqueness({dir.Write("out/a.txt", kDogs), missing}, sources, progress);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("gone.txt"), std::string::npos) << error.what();
    }
    // Sources are read even when there are no outputs to measure, so a missing source still
    // throws.
    EXPECT_THROW(MeasureUniqueness({}, {dir / "in" / "gone.txt"}, progress), FileError);
}

TEST_F(UniquenessFixture, ACancelGivesNoReport) {
    CancellingProgress progress;
    Paths outputs;
    for (int i = 0; i < 200; ++i) {
        outputs.push_back(dir.Write("out/" + std::to_string(i) + ".txt", kDogs));
    }
    EXPECT_FALSE(MeasureUniqueness(Spelled(outputs), sources, progress).has_value());
}

TEST_F(UniquenessFixture, ArticleFilesFollowTheFolderScan) {
    dir.Write("out/b.txt", "b");
    dir.Write("out/a/deep.TXT", "a");
    dir.Write("out/notes.md", "c");
    dir.Write("out/.hidden.txt", "d");
    const std::vector<std::string> files = ListArticleFiles((dir / "out").string());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(std::filesystem::path(files[0]).filename(), "deep.TXT");
    EXPECT_EQ(std::filesystem::path(files[1]).filename(), "b.txt");
    EXPECT_THROW(ListArticleFiles((dir / "nowhere").string()), FileError);
}

TEST(OrderByUniqueness, TiesGoInTheOrderOfTheirPathsPartByPart) {
    // Paths the folder scan writes, where a part-by-part order and a letter-by-letter one
    // differ: a separator sorts before every letter.
    const std::vector<std::string> paths = {
        "/out/a-b.txt",  "/out/a/z.txt",   "/out/a.txt",        "/out/a",
        "/out/ab/c.txt", "/out/a b/c.txt", "/out/\xc3\xa9.txt", "/out/z.txt"};
    UniquenessReport report;
    for (const std::string& path : paths) {
        OutputScore score;
        score.path = path;
        score.words = 10;
        score.uniqueness = 50;
        report.outputs.push_back(score);
    }
    std::vector<std::size_t> expected(paths.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        expected[i] = i;
    }
    std::sort(expected.begin(), expected.end(), [&](std::size_t x, std::size_t y) {
        return std::filesystem::path(paths[x]) < std::filesystem::path(paths[y]);
    });
    EXPECT_EQ(OrderByUniqueness(report), expected);
}

// Builds a report without files. A negative value stands for an empty output, which gets 0 words;
// the others get 10. The files are numbered from 1, so values[1] belongs to dogs2.txt.
UniquenessReport SummaryOf(std::vector<double> values, std::size_t pairs) {
    UniquenessReport report;
    for (std::size_t i = 0; i < values.size(); ++i) {
        OutputScore score;
        score.path = "/out/dogs" + std::to_string(i + 1) + ".txt";
        score.words = values[i] < 0 ? 0 : 10;
        score.uniqueness = values[i];
        report.outputs.push_back(score);
    }
    report.summary.outputs = values.size();
    report.summary.alikePairs = pairs;
    const auto order = OrderByUniqueness(report);
    // Empty outputs sort last, so if the first in order is empty, all are, and lowest and median
    // stay unset. The median is a fixed 74.6 whatever the values: it serves to show how the line
    // prints it, not how it is computed.
    if (!order.empty() && !report.outputs[order[0]].IsEmpty()) {
        report.summary.lowest = order[0];
        report.summary.median = 74.6;
    }
    return report;
}

TEST(UniquenessHistogram, TenthsOfTheScaleByTheShownPercentage) {
    // 0 and 9.99 fall in the first tenth and 10 opens the second. 100 has no tenth of its own and
    // joins 99.5 in the last. The empty output (-1) is counted nowhere.
    const UniquenessReport report = SummaryOf({0, 9.99, 10, 55, 99.5, 100, -1}, 0);
    const std::array<std::size_t, 10> expected = {2, 1, 0, 0, 0, 1, 0, 0, 0, 2};
    EXPECT_EQ(UniquenessHistogram(report), expected);
}

TEST(GroupedWithCommas, ThousandsApart) {
    EXPECT_EQ(GroupedWithCommas(0), "0");
    EXPECT_EQ(GroupedWithCommas(999), "999");
    EXPECT_EQ(GroupedWithCommas(1000), "1,000");
    EXPECT_EQ(GroupedWithCommas(80008), "80,008");
    EXPECT_EQ(GroupedWithCommas(336995815), "336,995,815");
    EXPECT_EQ(GroupedWithCommas(18446744073709551615ULL), "18,446,744,073,709,551,615");
}

TEST(SummaryLine, WholePercentagesNeverRoundedUp) {
    EXPECT_EQ(SummaryLine(SummaryOf({90, 41.9, 80}, 3)),
              "Uniqueness: median 74 %, lowest 41 % (dogs2.txt), 3 pairs of outputs alike");
    EXPECT_EQ(SummaryLine(SummaryOf({99.99}, 1)),
              "Uniqueness: median 74 %, lowest 99 % (dogs1.txt), 1 pair of outputs alike");
    EXPECT_EQ(SummaryLine(SummaryOf({-1, -1}, 0)), "Uniqueness: no words in the 2 outputs");
    // Counts grouped with commas, or as the caller's locale groups them; a mass compared in
    // part says so.
    UniquenessReport mass = SummaryOf({90, 41.9, 80}, 336995815);
    EXPECT_EQ(SummaryLine(mass),
              "Uniqueness: median 74 %, lowest 41 % (dogs2.txt), 336,995,815 pairs of outputs "
              "alike");
    mass.summary.alikePairsAtLeast = true;
    EXPECT_EQ(SummaryLine(mass, [](std::uint64_t n) { return "<" + std::to_string(n) + ">"; }),
              "Uniqueness: median 74 %, lowest 41 % (dogs2.txt), at least <336995815> pairs of "
              "outputs alike");
    EXPECT_EQ(SummaryLine(SummaryOf({}, 0)), "Uniqueness: no outputs");
    EXPECT_EQ(WholePercent(100.0), "100 %");
    EXPECT_EQ(WholePercent(0.4), "0 %");
}

}  // namespace
}  // namespace pf
