#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "FakeHub.h"
#include "HubCacheTestSupport.h"
#include "cli/Cli.h"
#include "support/TempDir.h"

namespace pf {
namespace {

struct CliRun {
    int code = -1;
    std::string out;
    std::string err;
};

CliRun RunCommand(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.code = cli::RunCli(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(ModelListCommand, ListsTheCachedModelsAndWhichAreComplete) {
    test::TempDir cache;
    ::setenv("HF_HUB_CACHE", cache.path().c_str(), 1);  // this test's process only
    test::PutCachedModel(cache.path(), "org/whole", test::kCommitA);
    test::SetMainRef(cache.path(), "org/whole", test::kCommitA);
    test::PutCachedFile(cache.path(), "org/half", test::kCommitA, "config.json", "{}");

    const CliRun run = RunCommand({"model", "list"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find(cache.path().string()), std::string::npos) << run.out;
    const auto half = run.out.find("org/half");
    const auto whole = run.out.find("org/whole");
    ASSERT_NE(half, std::string::npos) << run.out;
    ASSERT_NE(whole, std::string::npos) << run.out;
    EXPECT_LT(half, whole) << "sorted by name";
    EXPECT_NE(run.out.find("incomplete: run parafold-cli model download org/half"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("complete", whole), std::string::npos) << run.out;
}

TEST(ModelListCommand, AnEmptyCacheSaysHowToGetAModel) {
    test::TempDir cache;
    ::setenv("HF_HUB_CACHE", (cache / "none").c_str(), 1);
    const CliRun run = RunCommand({"model", "list"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("parafold-cli model download NAME"), std::string::npos) << run.out;
    EXPECT_EQ(RunCommand({"model", "list", "extra"}).code, 2);
}

TEST(ModelDownloadCommand, FetchesAModelFromTheHubThatHfEndpointNames) {
    test::FakeHub hub;
    hub.AddFile("org/tiny", "config.json", "{}", test::EtagStyle::Git);
    hub.AddFile("org/tiny", "model.safetensors", std::string(5000, 'w'), test::EtagStyle::Lfs);
    hub.AddFile("org/tiny", "vocab.txt", "[UNK]\n", test::EtagStyle::Git);
    test::TempDir cache;
    ::setenv("HF_HUB_CACHE", cache.path().c_str(), 1);
    ::setenv("HF_ENDPOINT", hub.Endpoint().c_str(), 1);
    ::unsetenv("HF_HUB_OFFLINE");

    CliRun run = RunCommand({"model", "download", "org/tiny"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string snapshot =
        (cache.path() / "models--org--tiny" / "snapshots" / hub.commit()).string();
    EXPECT_EQ(run.out, "org/tiny is in " + snapshot + "\n");
    // Not a terminal: plain lines, one a file.
    EXPECT_NE(run.err.find("model.safetensors: done"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;

    run = RunCommand({"model", "list"});
    EXPECT_NE(run.out.find("org/tiny"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("complete"), std::string::npos) << run.out;

    ::setenv("HF_HUB_OFFLINE", "1", 1);
    run = RunCommand({"model", "download", "org/other"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("HF_HUB_OFFLINE"), std::string::npos) << run.err;
    EXPECT_EQ(RunCommand({"model", "download"}).code, 2);
    EXPECT_EQ(RunCommand({"model", "download", "a", "b"}).code, 2);
}

}  // namespace
}  // namespace pf
