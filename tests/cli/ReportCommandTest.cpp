#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliTestSupport.h"
#include "support/TempDir.h"

namespace pf::cli {
namespace {

class ReportCommandTest : public ::testing::Test {
protected:
    // twin.txt repeats dogs.txt exactly, and copy.txt differs from it only in the capital D and
    // the full stop. Both must score 0, so case and punctuation may not count.
    void SetUp() override {
        dir.Write("in/dogs.txt", "Dogs are loyal companions and love long walks in the park.");
        dir.Write("in/sub/cats.txt", "Cats sleep most of the day and hunt at night.");
        dir.Write("out/copy.txt", "dogs are loyal companions and love long walks in the park");
        dir.Write("out/twin.txt", "Dogs are loyal companions and love long walks in the park.");
        dir.Write("out/new.txt", "Quantum ferrets juggle seventeen violet umbrellas today.");
        dir.Write("out/nested/empty.txt", "");
        dir.Write("out/notes.md", "not an article");
    }
    std::string Out() const { return (dir / "out").string(); }
    std::string In() const { return (dir / "in").string(); }
    // Built anew for each test along with the fixture.
    test::TempDir dir;
};

TEST_F(ReportCommandTest, JsonListsEveryArticleLeastUniqueFirst) {
    const Result result = RunCliWith({"report", Out(), "--sources", In(), "--format", "json"});
    ASSERT_EQ(result.exit, 0) << result.err;
    EXPECT_EQ(result.err, "");  // no bar when stderr is not a terminal
    const auto json = nlohmann::json::parse(result.out);
    const auto& rows = json["outputs"];
    // copy, twin, new and nested/empty: subfolders are searched, and notes.md is left out.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]["file"], "copy.txt");
    EXPECT_EQ(rows[0]["uniqueness"], 0.0);
    EXPECT_EQ(rows[0]["closest"], "twin.txt");
    EXPECT_EQ(rows[0]["resemblance"], 100.0);
    EXPECT_EQ(rows[2]["file"], "new.txt");
    EXPECT_EQ(rows[2]["uniqueness"], 100.0);
    EXPECT_TRUE(rows[2]["closest"].is_null());
    EXPECT_EQ(rows[3]["file"], "nested/empty.txt");
    // An article without words has no share to work out, so it gets null and goes last, after the
    // 100 of new.txt.
    EXPECT_TRUE(rows[3]["uniqueness"].is_null());
    EXPECT_EQ(json["summary"]["outputs"], 4);
    EXPECT_EQ(json["summary"]["alikePairs"], 1);
    // The middle of 0, 0 and 100; the null of the empty article is no value.
    EXPECT_EQ(json["summary"]["median"], 0.0);
    EXPECT_EQ(json["summary"]["lowest"]["file"], "copy.txt");
}

TEST_F(ReportCommandTest, TableAndCsv) {
    const Result table = RunCliWith({"report", Out(), "--sources", In()});
    ASSERT_EQ(table.exit, 0) << table.err;
    EXPECT_EQ(table.out.substr(0, table.out.find('\n')),
              "Uniqueness  Words  Closest output  Alike  File");
    EXPECT_NE(table.out.find("\nUniqueness: median 0 %, lowest 0 % (copy.txt), 1 pair of "
                             "outputs alike\n"),
              std::string::npos)
        << table.out;

    const Result csv = RunCliWith({"report", Out(), "--sources", In(), "--format", "csv"});
    ASSERT_EQ(csv.exit, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n")), "file,words,uniqueness,closest,resemblance");
    // Seven words, then two empty fields, because new.txt has no closest output and so no
    // resemblance.
    EXPECT_NE(csv.out.find("\r\nnew.txt,7,100.00,,\r\n"), std::string::npos) << csv.out;
}

// A folder named that is not there is a usage error, as for run's folders.
TEST_F(ReportCommandTest, AFolderThatCannotBeReadOrABadOptionIsAnError) {
    const struct {
        std::vector<std::string> args;
        int code;
        const char* named;
    } cases[] = {
        {{"report", (dir / "none").string(), "--sources", In()}, 2, "none"},
        {{"report", Out(), "--sources", (dir / "gone").string()}, 2, "gone"},
        {{"report", Out(), "--sources", (dir / "in" / "dogs.txt").string()}, 2, "dogs.txt"},
        {{"report", Out(), "--sources", In(), "--format", "xml"}, 2, "xml"},
        {{"report", Out()}, 2, "--sources"},
    };
    for (const auto& c : cases) {
        const Result result = RunCliWith(c.args);
        EXPECT_EQ(result.exit, c.code) << c.named;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "") << c.named;
    }
}

}  // namespace
}  // namespace pf::cli
