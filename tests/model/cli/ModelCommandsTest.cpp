/*
 * Runs the command line in process through cli::RunCli and checks exit codes, output and the files
 * left behind. The environment is shared by the whole process, so each test points HF_HUB_CACHE at
 * a folder of its own before its first command. Downloads go to a FakeHub through HF_ENDPOINT. The
 * exit codes expected are 0 for success, 1 for a command that could not do its work and 2 for
 * wrong usage.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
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
    // Starts at -1, which none of the tests expects, so a run that never set it cannot pass for a
    // success.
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
    // This model gets a config.json alone, with neither weights nor a main ref, and has to be
    // listed as incomplete.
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
    // The search starts at the row of "org/whole". From the beginning it would already match
    // inside the "incomplete" of "org/half", which is sorted before it.
    EXPECT_NE(run.out.find("complete", whole), std::string::npos) << run.out;
}

TEST(ModelListCommand, AnEmptyCacheSaysHowToGetAModel) {
    test::TempDir cache;
    ::setenv("HF_HUB_CACHE", (cache / "none").c_str(), 1);
    // The cache folder named here does not exist. That counts as an empty cache, not an error, so
    // the exit code is 0.
    const CliRun run = RunCommand({"model", "list"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("parafold-cli model download NAME"), std::string::npos) << run.out;
    EXPECT_EQ(RunCommand({"model", "list", "extra"}).code, 2);
}

TEST(ModelDownloadCommand, FetchesAModelFromTheHubThatHfEndpointNames) {
    test::FakeHub hub;
    // The files mix both etag styles, so one download has to cope with each of them.
    hub.AddFile("org/tiny", "config.json", "{}", test::EtagStyle::Git);
    hub.AddFile("org/tiny", "model.safetensors", std::string(5000, 'w'), test::EtagStyle::Lfs);
    hub.AddFile("org/tiny", "vocab.txt", "[UNK]\n", test::EtagStyle::Git);
    test::TempDir cache;
    ::setenv("HF_HUB_CACHE", cache.path().c_str(), 1);
    ::setenv("HF_ENDPOINT", hub.Endpoint().c_str(), 1);
    ::unsetenv("HF_HUB_OFFLINE");

    CliRun run = RunCommand({"model", "download", "org/tiny"});
    ASSERT_EQ(run.code, 0) << run.err;
    // The slash of the model's name becomes "--" in the cache's folder name, and the snapshot is
    // named after the hub's commit.
    const std::string snapshot =
        (cache.path() / "models--org--tiny" / "snapshots" / hub.commit()).string();
    // The whole of standard output is compared: progress belongs on the error stream, so that a
    // script reads nothing but this line.
    EXPECT_EQ(run.out, "org/tiny is in " + snapshot + "\n");
    // Not a terminal: plain lines, one a file.
    EXPECT_NE(run.err.find("model.safetensors: done"), std::string::npos) << run.err;
    // A carriage return would mean a progress line redrawn in place, which garbles a log.
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;

    run = RunCommand({"model", "list"});
    EXPECT_NE(run.out.find("org/tiny"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("complete"), std::string::npos) << run.out;

    ::setenv("HF_HUB_OFFLINE", "1", 1);
    // Asks for a model that is not in the cache, so it cannot be answered offline and the refusal
    // has to name the variable responsible.
    run = RunCommand({"model", "download", "org/other"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("HF_HUB_OFFLINE"), std::string::npos) << run.err;
    EXPECT_EQ(RunCommand({"model", "download"}).code, 2);
    EXPECT_EQ(RunCommand({"model", "download", "a", "b"}).code, 2);
}

TEST(JobModelOption, NamesTheModelOfARunAndOfASettingsFile) {
    test::TempDir dir;
    ::setenv("HF_HUB_CACHE", (dir / "cache").c_str(), 1);
    dir.Write("in/dogs.txt", "Big dog\n");
    std::filesystem::create_directories(dir / "out");
    const std::string list = dir.Write("list.syn", "large/big\n").string();
    const std::vector<std::string> job = {
        "--input", (dir / "in").string(), "--output", (dir / "out").string(), "--synonyms", list};
    // Puts the subcommand first, then the shared job options, then the options of the one run. The
    // vectors are taken by value, so `job` stays unchanged between calls.
    const auto with = [&job](std::vector<std::string> args, std::vector<std::string> more) {
        args.insert(args.end(), job.begin(), job.end());
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };

    // A model that is not there refuses the run with how to get it; nothing is written.
    CliRun run = RunCommand(with({"run"}, {"--model", "org/absent"}));
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("parafold-cli model download org/absent"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));

    test::PutCachedModel(dir / "cache", "org/here", test::kCommitA);
    test::SetMainRef(dir / "cache", "org/here", test::kCommitA);
    // A model in the cache is found, and the run reads it to judge the list's replacements:
    // this one's files are placeholders, so the run is refused naming the file.
    run = RunCommand(with({"run"}, {"--model", "org/here"}));
    EXPECT_EQ(run.code, 1);
    // The advice to download must be gone now, since the model was found and the trouble lies in
    // its files.
    EXPECT_EQ(run.err.find("model download"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("config.json"), std::string::npos) << run.err;

    // A settings file keeps a folder by its absolute path, a name as it is, and none as none.
    std::filesystem::create_directories(dir / "my model");
    // The folder is given relative to the current directory, because a settings file may later be
    // used from another one. An empty `kept` expects the tag to be present with nothing in it.
    const struct {
        std::string given;
        std::string kept;
    } cases[] = {
        {"org/here", "org/here"},
        {(dir / "my model").lexically_relative(std::filesystem::current_path()).string(),
         (dir / "my model").string()},
        {"none", ""},
    };
    for (const auto& c : cases) {
        // Every case writes the same file, which is why the command is given --force.
        const std::string file = (dir / "job.set").string();
        run = RunCommand(with({"settings", "new", file, "--force"}, {"--model", c.given}));
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string saved = test::ReadBytes(file);
        EXPECT_NE(saved.find("<%%LanguageModel%%>" + c.kept + "<%%/LanguageModel%%>"),
                  std::string::npos)
            << c.given << ": " << saved;
    }

    // Without synonyms the model would change nothing.
    run = RunCommand({"run", "--input", (dir / "in").string(), "--output", (dir / "out").string(),
                      "--swap", "1:1", "--model", "org/here"});
    // The command is spelled out instead of using `with`, which would add --synonyms. The
    // combination is refused as wrong usage, hence 2 and not 1.
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("--model"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace pf
