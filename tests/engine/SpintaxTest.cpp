#include "engine/Spintax.h"

#include <gtest/gtest.h>

#include <set>

#include "EngineTestSupport.h"
#include "engine/RunJob.h"

namespace pf::test {
namespace {

struct SpinCase {
    const char* text;
    std::vector<std::uint64_t> draws;  // the choice of each brace met, in order
    const char* spun;
};

void PrintTo(const SpinCase& c, std::ostream* out) {
    *out << c.text;
}

class SpinTable : public ::testing::TestWithParam<SpinCase> {};

TEST_P(SpinTable, EachBraceTakesTheDrawnChoice) {
    const SpinCase& c = GetParam();
    SpintaxError error;
    const auto spintax = Spintax::Parse(c.text, &error);
    ASSERT_TRUE(spintax) << DescribeSpintaxError(error);
    ScriptedRandom random(c.draws.empty() ? std::vector<std::uint64_t>{0} : c.draws);
    EXPECT_EQ(spintax->Spin(random), c.spun);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SpinTable,
    ::testing::Values(SpinCase{"no braces", {}, "no braces"},
                      SpinCase{"a {big|large|huge} dog", {2}, "a huge dog"},
                      SpinCase{"{a|{b|c}}", {1, 1}, "c"},
                      SpinCase{"{a|{b|c}} {x|y}", {0, 1}, "a y"},  // the inner brace untaken
                      SpinCase{"{|not }empty", {0}, "empty"},
                      SpinCase{"\\{kept\\} a\\|b {x\\|y|z}", {0}, "{kept} a|b x|y"},
                      SpinCase{"C:\\path \\\\{a|b}", {1}, "C:\\path \\b"},
                      SpinCase{
                          "{line one\r\nline two|short}\r\n", {0}, "line one\r\nline two\r\n"}));

struct ErrorCase {
    const char* text;
    SpintaxError::Kind kind;
    std::size_t line;
    std::size_t column;
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.text;
}

class SpintaxErrorTable : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SpintaxErrorTable, NamesTheKindAndThePlace) {
    const ErrorCase& c = GetParam();
    SpintaxError error;
    EXPECT_FALSE(Spintax::Parse(c.text, &error));
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
}

using Kind = SpintaxError::Kind;
INSTANTIATE_TEST_SUITE_P(
    Texts, SpintaxErrorTable,
    ::testing::Values(ErrorCase{"ab {cd", Kind::UnclosedBrace, 1, 4},
                      ErrorCase{"{a|{b}", Kind::UnclosedBrace, 1, 1},  // the outer one
                      ErrorCase{"one\r\ntwo }", Kind::StrayClosingBrace, 2, 5},
                      ErrorCase{"one\rtwo\nthree | {a}", Kind::StrayBar, 3, 7},
                      ErrorCase{"caf\xc3\xa9 {x", Kind::UnclosedBrace, 1, 6},  // é is one letter
                      ErrorCase{"caf\xe9 {x", Kind::UnclosedBrace, 1, 6},  // in Windows-1252 too
                      ErrorCase{"{a} \\{ }", Kind::StrayClosingBrace, 1, 8}));

TEST(Spintax, BracesNestedTooDeepAreAnErrorNotACrash) {
    const std::string deepest =
        std::string(kMaxSpintaxNesting, '{') + "x" + std::string(kMaxSpintaxNesting, '}');
    const auto spintax = Spintax::Parse(deepest, nullptr);
    ASSERT_TRUE(spintax);
    ZeroRandom random;
    EXPECT_EQ(spintax->Spin(random), "x");

    SpintaxError error;
    const std::string deeper = "ab\n" + std::string(200000, '{') + "x" + std::string(200000, '}');
    EXPECT_FALSE(Spintax::Parse(deeper, &error));
    EXPECT_EQ(error.kind, SpintaxError::Kind::TooDeep);
    EXPECT_EQ(error.line, 2u);
    EXPECT_EQ(error.column, kMaxSpintaxNesting + 1);
    EXPECT_EQ(DescribeSpintaxError(error),
              "braces nested more than 1000 deep at line 2, column 1001");
}

TEST(Spintax, ErrorMessageNamesTheArticleAndThePlace) {
    SpintaxError error;
    ASSERT_FALSE(Spintax::Parse("x\ny {", &error));
    EXPECT_EQ(SpintaxNotProcessedMessage("dogs.txt", error),
              ": dogs.txt is not processed: its spintax has a brace that does not close at line "
              "2, column 3");
}

TEST(Spintax, EscapedTextReadsBackAsItself) {
    const std::string text = "a {b} | c \\ d \\{";
    const auto spintax = Spintax::Parse(EscapeSpintax(text), nullptr);
    ASSERT_TRUE(spintax);
    ZeroRandom random;
    EXPECT_EQ(spintax->Spin(random), text);
}

// Runs of the synonym stage on spintax sources, with the run's own seeded streams.
class SpintaxRunTest : public ::testing::Test {
protected:
    SpintaxRunTest() {
        std::filesystem::create_directory(dir / "out");
        std::filesystem::create_directory(dir / "app");
        settings.InputFolder = (dir / "in").string();
        settings.OutputFolder = (dir / "out").string();
        settings.Synonym = true;
        settings.SynonymListPath =
            dir.Write("app/synonyms.syn", "large/big/huge\r\nquick/fast\r\n").string();
        settings.ReplacementLevel = 2;
        settings.Copies = 20;
    }

    SourceArticle Row(const std::string& name, const std::string& bytes) {
        SourceArticle row;
        row.FileName = name;
        row.FullPath = dir.Write("in/" + name, bytes).string();
        return row;
    }

    // The files a run with this seed writes.
    Files RunWithSeed(const std::vector<SourceArticle>& articles, std::uint64_t seed,
                      Strings* messages = nullptr) {
        std::filesystem::remove_all(dir / "out");
        std::filesystem::create_directory(dir / "out");
        TestRun run(dir.path() / "app", nullptr);
        run.context.UseSeed(seed);
        RunJob(settings, articles, run.context);
        if (messages != nullptr) {
            *messages = run.Messages();
        }
        return FilesIn(dir / "out");
    }

    TempDir dir;
    JobSettings settings;
};

TEST_F(SpintaxRunTest, CopiesSpinReproduciblyAndCountTheSpunWords) {
    const std::vector<SourceArticle> articles{
        Row("s.txt", "The {big|very fast} dog {ran|{walked|strolled} slowly} home.\r\n")};
    Strings messages;
    const Files first = RunWithSeed(articles, 42, &messages);
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(RunWithSeed(articles, 42), first);  // the seed fixes every choice
    EXPECT_NE(RunWithSeed(articles, 43), first);

    // Every copy is a version of the article, its words replaced by the list's rules: the
    // versions with "big" or "fast" replaced are the versions the list can give.
    std::set<std::string> seen;
    std::set<std::string> versions;
    for (const char* adjective : {"big", "large", "huge", "very fast", "very quick"}) {
        for (const char* verb : {"ran", "walked slowly", "strolled slowly"}) {
            versions.insert(std::string("The ") + adjective + " dog " + verb + " home.\r\n");
        }
    }
    for (const auto& [name, bytes] : first) {
        EXPECT_TRUE(versions.count(bytes) > 0) << bytes;
        seen.insert(bytes);
    }
    EXPECT_GT(seen.size(), 3u);
    // The share is of the spun text: 5, 6 or 7 words, 30 % of them.
    for (const std::string& line : messages) {
        if (line.rfind(": Changing ", 0) == 0) {
            EXPECT_TRUE(line == ": Changing 2 of 5 words (30%)" ||
                        line == ": Changing 2 of 6 words (30%)" ||
                        line == ": Changing 2 of 7 words (30%)")
                << line;
        }
    }
}

TEST_F(SpintaxRunTest, InvalidSpintaxIsLoggedWithItsPlaceAndTheRunGoesOn) {
    settings.Copies = 2;
    const std::vector<SourceArticle> articles{Row("bad.txt", "Good line.\r\nA {broken line\r\n"),
                                              Row("good.txt", "A big dog | a fast cat\r\n")};
    Strings messages;
    const Files files = RunWithSeed(articles, 1, &messages);
    // The article without a brace is not spintax: its bar is its own.
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files.count("good copy 1.txt"), 1u);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0],
              ": bad.txt is not processed: its spintax has a brace that does not close at line 2, "
              "column 3");
    EXPECT_EQ(messages[1], ": Process completed");
    EXPECT_EQ(messages[2], ": Creating copy 1 of good.txt");
}

TEST_F(SpintaxRunTest, SwapSpinsItsSourcesOnceAndInsertionAloneSpinsTooButNotOutputs) {
    settings.Synonym = false;
    settings.Swap = true;
    settings.Keyword = "k";
    settings.ArticlesToWrite = 3;
    settings.ParagraphsPerArticle = 2;
    const std::vector<SourceArticle> articles{Row("a.txt", "{One|Uno}.\r\nTwo \\{braces\\}.\r\n"),
                                              Row("b.txt", "Three |\r\n"),
                                              Row("c.txt", "Four }\r\n")};
    Strings messages;
    const Files swapped = RunWithSeed(articles, 5, &messages);
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        ": c.txt is not processed: its spintax has a } that closes no brace at "
                        "line 1, column 6"),
              messages.end());
    for (const auto& [name, bytes] : swapped) {
        EXPECT_EQ(bytes.find("Four"), std::string::npos) << bytes;
        EXPECT_EQ(bytes.find("{One"), std::string::npos) << bytes;
    }

    // The swap's articles hold the escaped braces as text: a copy of them keeps them.
    settings.Synonym = true;
    settings.Copies = 1;
    settings.ReplacementLevel = std::nullopt;  // copies with no word replaced
    const Files copied = RunWithSeed({articles[0]}, 5);
    for (const auto& [name, bytes] : copied) {
        if (name.find("copy") != std::string::npos && bytes.find("Two") != std::string::npos) {
            EXPECT_NE(bytes.find("Two {braces}."), std::string::npos) << bytes;
        }
    }

    settings.Swap = false;
    settings.Synonym = false;
    settings.Insert = true;
    settings.InsertFooter = true;
    settings.Footer = "F";
    const Files inserted = RunWithSeed({articles[0]}, 5);
    ASSERT_EQ(inserted.count("a.txt"), 1u);
    const std::string& text = inserted.at("a.txt");
    EXPECT_TRUE(text == "One.\r\nTwo {braces}.\r\nF\r\n" ||
                text == "Uno.\r\nTwo {braces}.\r\nF\r\n")
        << text;
}

}  // namespace
}  // namespace pf::test
