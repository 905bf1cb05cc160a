#include "engine/Spintax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "EngineTestSupport.h"
#include "engine/ReplaceSynonyms.h"
#include "engine/RunJob.h"
#include "engine/SpintaxArticle.h"
#include "engine/SpintaxDetection.h"
#include "engine/SynonymCopy.h"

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
                      Strings* messages = nullptr, std::size_t workers = 0) {
        std::filesystem::remove_all(dir / "out");
        std::filesystem::create_directory(dir / "out");
        TestRun run(dir.path() / "app", nullptr);
        run.context.UseSeed(seed);
        if (workers > 0) {
            run.context.UseWorkers(workers);
        }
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
    const std::vector<SourceArticle> articles{
        Row("bad.txt", "Good {line|row}.\r\nA {broken|torn line\r\n"),
        Row("good.txt", "A big dog | a fast cat\r\n")};
    Strings messages;
    const Files files = RunWithSeed(articles, 1, &messages);
    // The article without a brace of choices is not spintax: its bar is its own.
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files.count("good copy 1.txt"), 1u);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0],
              ": bad.txt is not processed: its spintax has a brace that does not close at line 2, "
              "column 3");
    EXPECT_EQ(messages[1], ": Process completed");
    EXPECT_EQ(messages[2], ": Creating copy 1 of good.txt");
}

struct BraceCase {
    const char* what;
    const char* text;
    SpintaxReading::Kind kind;
    std::size_t line = 0;  // of a broken one
    std::size_t column = 0;
};

void PrintTo(const BraceCase& c, std::ostream* out) {
    *out << c.what;
}

class SpintaxRuleTable : public ::testing::TestWithParam<BraceCase> {};

TEST_P(SpintaxRuleTable, TellsSpintaxFromTextThatHoldsBraces) {
    const BraceCase& c = GetParam();
    const SpintaxReading reading = ReadSpintaxRule(c.text);
    EXPECT_EQ(reading.kind, c.kind);
    if (c.kind == SpintaxReading::Kind::BrokenSpintax) {
        EXPECT_EQ(reading.error.line, c.line);
        EXPECT_EQ(reading.error.column, c.column);
    }
}

using Reads = SpintaxReading::Kind;
INSTANTIATE_TEST_SUITE_P(
    Texts, SpintaxRuleTable,
    ::testing::Values(
        BraceCase{"a set", "The set {x | x > 0} is open.\r\n", Reads::PlainText},
        BraceCase{"a set with an operator", "Take {y | y \xe2\x88\x88 S}.", Reads::PlainText},
        BraceCase{"code", "if (a) { b || c; }\r\n", Reads::PlainText},
        BraceCase{"a lone bar", "name | size\r\n", Reads::PlainText},
        BraceCase{"braces without a bar", "} catch (A) {\r\nint main() { return 0; }",
                  Reads::PlainText},
        BraceCase{"blank choices", "{} and {|} and { | }", Reads::PlainText},
        BraceCase{"escaped braces", "\\{a|b\\} and \\{c\\|d}", Reads::PlainText},
        BraceCase{"a brace across lines", "{first line\r\n|second}", Reads::PlainText},
        BraceCase{"a template's filter", "{{ name | upper }}", Reads::PlainText},
        BraceCase{"choices inside code", "void f() { g({a|b}); }", Reads::PlainText},
        BraceCase{"choices beside a bar of text", "A {big|large} dog | a cat", Reads::PlainText},
        BraceCase{"choices", "a {big|large} dog", Reads::Spintax},
        BraceCase{"nested choices", "int x; {a|{b|c}}", Reads::Spintax},
        BraceCase{"an optional word", "{|very }good {work|jobs|}", Reads::Spintax},
        BraceCase{"choices and a line of code", "A {big|large} dog.\r\nif (a) { b || c; }",
                  Reads::Spintax},
        BraceCase{"an unclosed brace around choices", "A {big dog {or|and} cat.",
                  Reads::BrokenSpintax, 1, 3},
        BraceCase{"a stray brace after choices", "ok\nFour {x|y} }", Reads::BrokenSpintax, 2, 12},
        BraceCase{"a choice that does not close", "Good {line|row}.\r\nA {broken|torn line",
                  Reads::BrokenSpintax, 2, 3},
        BraceCase{"a choice across lines", "{first line|\r\nsecond}", Reads::BrokenSpintax, 1, 1},
        BraceCase{"the only choice does not close", "I have a {big|large dog.",
                  Reads::BrokenSpintax, 1, 10}));

TEST(SpintaxRule, LinesWithoutChoicesKeepTheirBracesAndBarsWhenSpun) {
    std::string bytes = "A {big|large} dog.\r\nThe set {x | x > 0}, a | b, \\{kept\\} and } {.\r\n";
    const ArticleSpintax article = ReadArticleSpintax(bytes);
    ASSERT_TRUE(article.spintax);
    ScriptedRandom random({1});
    EXPECT_EQ(article.spintax->Spin(random),
              "A large dog.\r\nThe set {x | x > 0}, a | b, {kept} and } {.\r\n");
}

TEST_F(SpintaxRunTest, TextWithBracesOfItsOwnIsCopiedAsItIs) {
    settings.Copies = 2;
    settings.ReplacementLevel = std::nullopt;  // copies with no word replaced
    const std::string set = "The set {x | x > 0} is open.\r\n";
    const std::string code = "if (a) { b || c; }\r\n";
    const std::string bar = "name | size\r\n";
    Strings messages;
    const Files files = RunWithSeed(
        {Row("set.txt", set), Row("code.txt", code), Row("bar.txt", bar)}, 2, &messages);
    EXPECT_EQ(files.size(), 6u);
    for (const auto& [name, source] : {std::pair{"set", set}, {"code", code}, {"bar", bar}}) {
        for (const char* copy : {" copy 1.txt", " copy 2.txt"}) {
            ASSERT_EQ(files.count(name + std::string(copy)), 1u) << name << copy;
            EXPECT_EQ(files.at(name + std::string(copy)), source);
        }
    }
    for (const std::string& line : messages) {
        EXPECT_EQ(line.find("not processed"), std::string::npos) << line;
    }
}

// Lines of words enough that reading them takes a moment.
std::string LongText() {
    std::string text;
    for (int line = 0; line < 40000; ++line) {
        text += "\r\nthe big dog ran home fast and far";
    }
    return text + "\r\n";
}

TEST_F(SpintaxRunTest, InvalidSpintaxIsSaidOnceInPlaceOfItsCopiesOnAnyNumberOfWorkers) {
    settings.Copies = 6;
    const std::vector<SourceArticle> articles{
        Row("a.txt", "A big dog.\r\n"), Row("bad.txt", "A {big dog {or|and} cat." + LongText()),
        Row("c.txt", "A fast {cat|dog}.\r\n")};
    Strings oneWorker;
    const Files files = RunWithSeed(articles, 3, &oneWorker, 1);
    EXPECT_EQ(files.size(), 12u);
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const auto& file) { return file.first.rfind("bad", 0) == 0; }),
              0);
    const std::string notProcessed =
        ": bad.txt is not processed: its spintax has a brace that does not close at line 1, "
        "column 3";
    const auto said = std::find(oneWorker.begin(), oneWorker.end(), notProcessed);
    ASSERT_NE(said, oneWorker.end());
    EXPECT_EQ(std::count(oneWorker.begin(), oneWorker.end(), notProcessed), 1);
    EXPECT_EQ(*std::prev(said), ": Process completed");  // a.txt's copies came before
    EXPECT_EQ(*std::next(said), ": Process completed");  // bad.txt's own closing line
    EXPECT_EQ(std::count(oneWorker.begin(), oneWorker.end(), ": Creating copy 1 of bad.txt"), 0);
    // However the copies are spread over workers, the log and the files are the same.
    for (int run = 0; run < 5; ++run) {
        Strings messages;
        EXPECT_EQ(RunWithSeed(articles, 3, &messages, 4), files);
        EXPECT_EQ(messages, oneWorker);
    }
}

// One line of `words` spintax words, "{big|large} dog" in turn: spun, longer than a piece.
std::string LongSpintaxLine(int words) {
    std::string text;
    for (int i = 0; i < words; ++i) {
        text += i % 2 == 0 ? "{big|large}" : "dog";
        text += i + 1 < words ? " " : "\r\n";
    }
    return text;
}

TEST_F(SpintaxRunTest, ASpunLongArticleIsDrawnInPiecesLikeAnyOther) {
    constexpr int kWords = 200000;  // spun: 4 to 6 bytes a word, over 512 kB
    settings.Copies = 3;
    settings.WriteSpintax = true;
    const std::vector<SourceArticle> articles{Row("long.txt", LongSpintaxLine(kWords))};
    Strings oneWorker;
    const Files files = RunWithSeed(articles, 8, &oneWorker, 1);
    ASSERT_EQ(files.size(), 3u);
    for (const auto& [name, bytes] : files) {
        EXPECT_GT(bytes.size(), kPieceBytes) << name;
        EXPECT_EQ(bytes.find_first_of("{|}"), std::string::npos) << name;
        EXPECT_EQ(SplitWords(bytes).size(), static_cast<std::size_t>(kWords)) << name;
    }
    EXPECT_NE(files.at("long copy 1.txt"), files.at("long copy 2.txt"));  // each spun anew
    EXPECT_EQ(
        std::count(oneWorker.begin(), oneWorker.end(), ": Changing 60000 of 200000 words (30%)"),
        3);
    // An article that is spintax itself gets no spintax of its copies: said after them.
    ASSERT_GE(oneWorker.size(), 2u);
    EXPECT_EQ(oneWorker[oneWorker.size() - 2],
              ": long.txt is spintax itself: no spintax of its copies is written");
    Strings messages;
    EXPECT_EQ(RunWithSeed(articles, 8, &messages, 3), files);
    EXPECT_EQ(messages, oneWorker);
}

TEST_F(SpintaxRunTest, TheSpintaxOfALongArticleIsWrittenInPiecesAsTheWholeWouldBe) {
    std::string text;
    for (int i = 0; i < 200000; ++i) {
        text += i % 3 == 0 ? "big" : (i % 3 == 1 ? "quick" : "cat");
        text += i % 101 == 100 ? "\r\n" : " ";
    }
    text += "end\r\n";
    settings.Copies = 2;
    settings.WriteSpintax = true;
    Strings messages;
    const Files files = RunWithSeed({Row("long.txt", text)}, 4, &messages, 2);
    ASSERT_EQ(files.count("long spintax.txt"), 1u);

    ArticleWords whole;  // the article drawn in one piece
    whole.text = text;
    whole.encoding = TextEncoding::Utf8;
    whole.words = SplitWords(whole.text);
    const SynonymGroups groups(std::vector<std::string>{"large/big/huge", "quick/fast"});
    const IgnoredKeywords none;
    EXPECT_EQ(files.at("long spintax.txt"),
              SpintaxOfArticle(whole, {SynonymSource::List, &groups, &none}, false));
    // Shown after the article's copies, before its closing line.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2], ": Saving spintax long spintax.txt");
    EXPECT_EQ(messages.back(), ": Process completed");
}

TEST_F(SpintaxRunTest, SwapSpinsItsSourcesOnceAndInsertionAloneSpinsTooButNotOutputs) {
    settings.Synonym = false;
    settings.Swap = true;
    settings.Keyword = "k";
    settings.ArticlesToWrite = 3;
    settings.ParagraphsPerArticle = 2;
    const std::vector<SourceArticle> articles{Row("a.txt", "{One|Uno}.\r\nTwo \\{braces\\}.\r\n"),
                                              Row("b.txt", "Three |\r\n"),
                                              Row("c.txt", "Four {x|y} }\r\n")};
    Strings messages;
    const Files swapped = RunWithSeed(articles, 5, &messages);
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        ": c.txt is not processed: its spintax has a } that closes no brace at "
                        "line 1, column 12"),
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
