// The one test that reaches the real Hugging Face hub (or the mirror HF_ENDPOINT names), through
// this machine's proxy and certificate settings, as a user's download does.

#include <gtest/gtest.h>

#include "model/HubDownload.h"
#include "support/TempDir.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSmallModel = "distilbert/distilbert-base-uncased";

TEST(RealHubDownload, FetchesAndChecksAModelsSmallFiles) {
    HubDownloadRequest request;
    request.name = kSmallModel;
    if (request.hub.offline) {
        GTEST_SKIP() << "HF_HUB_OFFLINE is set";
    }
    test::TempDir cache;
    request.cache = cache.path();
    static constexpr WantedModelFile kSmallFiles[] = {
        {"config.json", true},
        {"tokenizer_config.json", false},
        {"vocab.txt", false},
        {"merges.txt", false}};  // BERT has no merges.txt: a file the model lacks
    request.files = kSmallFiles;
    const fs::path snapshot = DownloadModel(request);

    const std::string config = test::ReadBytes(snapshot / "config.json");
    EXPECT_NE(config.find("\"distilbert\""), std::string::npos) << config;
    EXPECT_GT(fs::file_size(snapshot / "vocab.txt"), 200'000u);
    EXPECT_FALSE(fs::exists(snapshot / "merges.txt"));
    EXPECT_EQ(test::ReadBytes(snapshot.parent_path().parent_path() / "refs" / "main"),
              snapshot.filename().string());
    // Each blob is named by the hash its bytes were checked against.
    for (const auto& entry : fs::directory_iterator(snapshot)) {
        const std::string blob = fs::read_symlink(entry.path()).filename().string();
        EXPECT_EQ(blob.size(), 40u) << entry.path();
    }
}

// The encoder's tests need the whole model: fetched into the user's cache once, where the hub's
// tools find it too; when it is there already this costs one head request a file.
TEST(RealHubDownload, PutsAWholeModelInTheSharedCacheOnce) {
    HubDownloadRequest request;
    request.name = kSmallModel;
    if (request.hub.offline) {
        GTEST_SKIP() << "HF_HUB_OFFLINE is set";
    }
    const fs::path snapshot = DownloadModel(request);
    EXPECT_TRUE(HoldsModelFiles(snapshot));
    EXPECT_EQ(FindCachedModel(kSmallModel, request.cache), snapshot);
    EXPECT_GT(fs::file_size(snapshot / "model.safetensors"), 200'000'000u);
}

}  // namespace
}  // namespace pf
