/*
 * Runs `model fill` in process and compares its JSON and plain output with the reference fixture
 * and with expected text. The tests that need real predictions pass the reference model's folder
 * by --model, so they do not depend on where HF_HUB_CACHE points by then. The usage and error
 * cases need no model.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "cli/Cli.h"
#include "support/TempDir.h"

namespace pf {
namespace {

// Found before any test of the program points HF_HUB_CACHE at a folder of its own.
const auto kReferenceFolder = test::CachedReferenceModel();

struct FillRun {
    int code = -1;
    std::string out;
    std::string err;
};

FillRun Fill(std::vector<std::string> args) {
    args.insert(args.begin(), {"model", "fill"});
    std::ostringstream out;
    std::ostringstream err;
    FillRun run;
    run.code = cli::RunCli(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(ModelFillCommand, PrintsThePipelinesWordsAsJson) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    const auto fixture = test::ReferenceFixture()["fill_mask"];
    const FillRun run = Fill(
        {fixture[0]["text"].get<std::string>(), "--json", "--model", kReferenceFolder->string()});
    ASSERT_EQ(run.code, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["sentence"], fixture[0]["text"]);
    // There is one list of candidates for each mask, and this sentence's first is compared. The
    // words and their order have to match exactly, while scores may differ by 0.001.
    const auto& top = json[0]["masks"][0];
    ASSERT_EQ(top.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(top[i]["token_str"], fixture[0]["top"][i]["token_str"]);
        EXPECT_NEAR(top[i]["score"].get<double>(), fixture[0]["top"][i]["score"].get<double>(),
                    1e-3);
    }
}

TEST(ModelFillCommand, FillsEachLineOfAFileAndNamesALineWithoutAMask) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    const test::TempDir folder;
    // The file holds a CRLF ending, an empty line and a sentence without a mask, to show how each
    // is treated.
    const auto file =
        folder.Write("sentences.txt", "Dogs need a long [MASK] every day.\r\n\nNo mask here.\n");
    const FillRun run =
        Fill({"--file", file.string(), "--top", "2", "--model", kReferenceFolder->string()});
    // One failing line makes the exit code 1, yet the good line before it is still printed.
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out.rfind("Dogs need a long [MASK] every day.\n  0.", 0), 0u) << run.out;
    // Three line ends are the sentence and its two candidates, so the empty line and the refused
    // one print nothing here.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
    EXPECT_NE(run.err.find("no [MASK] in: No mask here."), std::string::npos) << run.err;
}

TEST(ModelFillCommand, UsageAndModelErrors) {
    EXPECT_EQ(Fill({}).code, 2);
    EXPECT_EQ(Fill({"a [MASK]", "--top", "0"}).code, 2);
    const test::TempDir folder;
    // A folder that does not exist is a failed run, 1, whereas the missing text and the zero count
    // above are usage errors, 2.
    const FillRun missing = Fill({"a [MASK]", "--model", (folder / "none").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_FALSE(missing.err.empty());
    const FillRun unreadable = Fill({"--file", (folder / "none.txt").string()});
    EXPECT_EQ(unreadable.code, 1);
    EXPECT_NE(unreadable.err.find("none.txt: cannot be read"), std::string::npos) << unreadable.err;
}

}  // namespace
}  // namespace pf
