#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "CliTestSupport.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "support/TempDir.h"

namespace pf::cli {
namespace {

// Real runs of the command line, then the diff of what they wrote.
class DiffCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("in/dogs.txt",
                  "Dogs need a long walk every day.\r\nA tired dog is a calm and happy "
                  "dog.\r\n\r\nFeed your dog at the same time each morning.\r\n");
        dir.Write("in/cats.txt",
                  "Cats sleep for most of the day.\r\nA bored cat will scratch the "
                  "sofa.\r\n\r\nGive your cat a quiet place to hide.\r\n");
        dir.Write("list.syn",
                  "long/lengthy/extended\r\nwalk/stroll/hike\r\nday/date\r\nhappy/glad/"
                  "cheerful\r\ncalm/quiet/still\r\nsleep/doze/rest\r\nplace/spot/location\r\n");
        std::filesystem::create_directories(dir / "out");
    }
    std::string Path(const std::string& relative) const { return (dir / relative).string(); }

    test::TempDir dir;
};

TEST_F(DiffCommandTest, ReplacementsOfARealRunAreMembersOfTheOldWordsGroup) {
    const Result run =
        RunCliWith({"run", "--input", Path("in"), "--output", Path("out"), "--synonyms",
                    Path("list.syn"), "--level", "5", "--copies", "1", "--seed", "7"});
    ASSERT_EQ(run.exit, 0) << run.err << run.out;
    const Result diff =
        RunCliWith({"diff", Path("out/dogs copy 1.txt"), Path("in/dogs.txt"), "--json"});
    ASSERT_EQ(diff.exit, 0) << diff.err;
    const auto json = nlohmann::json::parse(diff.out);
    std::set<std::set<std::string>> groups;
    for (const std::string& line : ReadTextLines(dir / "list.syn")) {
        const auto members = SplitByChar('/', line);
        groups.insert({members.begin(), members.end()});
    }
    ASSERT_GT(json["replacements"].get<int>(), 0);
    EXPECT_EQ(json["insertedLines"], 0);
    std::string rebuilt;
    for (const auto& line : json["lines"]) {
        for (const auto& piece : line["pieces"]) {
            ASSERT_TRUE(piece["kind"] == "same" || piece["kind"] == "replaced") << piece;
            if (piece["kind"] == "replaced") {
                const std::string now = piece["new"];
                const std::string was = piece["old"];
                const bool sameGroup =
                    std::any_of(groups.begin(), groups.end(), [&](const auto& g) {
                        return g.count(now) > 0 && g.count(LowerAscii(was)) > 0;
                    });
                EXPECT_TRUE(sameGroup) << was << " -> " << now;
            }
            rebuilt += piece["new"].get<std::string>();
        }
        rebuilt += "\r\n";
    }
    // The pieces' output side is the file, word for word.
    EXPECT_EQ(rebuilt, ReadFileBytes(dir / "out/dogs copy 1.txt"));
}

TEST_F(DiffCommandTest, SwappedArticleNamesEachParagraphsSource) {
    const Result run = RunCliWith({"run", "--input", Path("in"), "--output", Path("out"), "--swap",
                                   "1:4", "--keyword", "pets", "--seed", "3"});
    ASSERT_EQ(run.exit, 0) << run.err << run.out;
    // The folder stands for every article in it.
    const Result diff = RunCliWith({"diff", Path("out/pets1.txt"), Path("in")});
    ASSERT_EQ(diff.exit, 0) << diff.err;
    const std::vector<std::string> written = ReadTextLines(dir / "out/pets1.txt");
    const std::vector<std::string> shown = SplitByChar('\n', diff.out);
    // Every paragraph is labelled and shown unchanged after its label.
    std::size_t labels = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].rfind("[[from ", 0) == 0) {
            ++labels;
            ASSERT_LT(i + 1, shown.size());
            const std::string name = shown[i].substr(7, shown[i].find(',') - 7);
            const std::size_t paragraph = std::stoul(shown[i].substr(shown[i].rfind(' ') + 1));
            std::vector<std::string> paragraphs;
            for (const std::string& line : ReadTextLines(dir / "in" / name)) {
                if (!IsBlankText(line)) {
                    paragraphs.push_back(line);
                }
            }
            ASSERT_LE(paragraph, paragraphs.size());
            EXPECT_EQ(shown[i + 1], paragraphs[paragraph - 1]);
        }
    }
    EXPECT_EQ(labels, 4u) << diff.out;
    EXPECT_EQ(shown.size() - labels, written.size()) << diff.out;
}

TEST_F(DiffCommandTest, InsertedTextIsMarked) {
    dir.Write("footer.txt", "More tips every week at pet-gazette.example\r\n");
    const Result run = RunCliWith({"run", "--input", Path("in"), "--output", Path("out"),
                                   "--insert-footer", Path("footer.txt")});
    ASSERT_EQ(run.exit, 0) << run.err << run.out;
    const Result diff = RunCliWith({"diff", Path("out/cats.txt"), Path("in/cats.txt")});
    ASSERT_EQ(diff.exit, 0) << diff.err;
    EXPECT_EQ(diff.out,
              "Cats sleep for most of the day.\nA bored cat will scratch the sofa.\n\nGive your "
              "cat a quiet place to hide.\n[[inserted]]\nMore tips every week at "
              "pet-gazette.example\n");
}

TEST_F(DiffCommandTest, MissingFilesAndEmptyFoldersAreNamed) {
    const Result missing = RunCliWith({"diff", Path("out/none.txt"), Path("in/dogs.txt")});
    EXPECT_EQ(missing.exit, 2) << "a file named that is not there is a usage error";
    EXPECT_NE(missing.err.find("none.txt"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");

    std::filesystem::create_directories(dir / "empty");
    const Result empty = RunCliWith({"diff", Path("in/dogs.txt"), Path("empty")});
    EXPECT_EQ(empty.exit, 1);
    EXPECT_NE(empty.err.find("no source article"), std::string::npos) << empty.err;

    EXPECT_EQ(RunCliWith({"diff", Path("in/dogs.txt")}).exit, 2);  // a source is needed
}

}  // namespace
}  // namespace pf::cli

namespace pf::cli {
namespace {

TEST_F(DiffCommandTest, SpintaxFlagWritesTheSpintaxBesideTheCopiesAndNeedsTheSynonyms) {
    const Result run =
        RunCliWith({"run", "--input", Path("in"), "--output", Path("out"), "--synonyms",
                    Path("list.syn"), "--level", "1", "--copies", "2", "--spintax", "--seed", "1"});
    ASSERT_EQ(run.exit, 0) << run.err << run.out;
    EXPECT_NE(run.out.find(": Saving spintax dogs spintax.txt"), std::string::npos) << run.out;
    // "day.\r\nA" is one word for the list (the line break joins it), found in no group.
    EXPECT_EQ(ReadFileBytes(dir / "out/dogs spintax.txt"),
              "Dogs need a {long|lengthy|extended} {walk|stroll|hike} every day.\r\nA "
              "tired dog is a {calm|quiet|still} and {happy|glad|cheerful} dog.\r\n\r\nFeed your "
              "dog at the same time each morning.\r\n");

    const Result refused = RunCliWith(
        {"run", "--input", Path("in"), "--output", Path("out"), "--swap", "1:1", "--spintax"});
    EXPECT_EQ(refused.exit, 2);
    EXPECT_NE(refused.err.find("--spintax"), std::string::npos) << refused.err;

    const Result saved =
        RunCliWith({"settings", "new", Path("job.set"), "--input", Path("in"), "--output",
                    Path("out"), "--synonyms", Path("list.syn"), "--spintax"});
    ASSERT_EQ(saved.exit, 0) << saved.err;
    EXPECT_NE(ReadFileBytes(dir / "job.set").find("<%%Spintax%%>-1<%%/Spintax%%>"),
              std::string::npos);
}

}  // namespace
}  // namespace pf::cli
