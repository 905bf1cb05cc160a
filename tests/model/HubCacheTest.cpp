/*
 * Checks how the cache folder is chosen from the environment, which strings count as hub model
 * names, and how models are found and listed in a cache. The lookup tests build a small cache in a
 * temporary folder, then change or damage it and look again. They pass that folder to every
 * lookup, so the user's own cache plays no part.
 */
#include "model/HubCache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>

#include "HubCacheTestSupport.h"
#include "model/ModelError.h"
#include "support/TempDir.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using test::kCommitA;
using test::kCommitB;

// One row of the table below: the environment's values and the folder they must lead to. `what` is
// printed on a failure to tell the rows apart.
struct CacheFolderCase {
    const char* what;
    HubCacheEnvironment environment;
    fs::path expected;
};

TEST(HubCacheFolder, TheFirstVariableSetDecidesAsTheHubToolsDo) {
    // The values stand strongest first, with the home folder last, and what is appended depends on
    // the one that decides. The first two name the cache itself, HF_HOME gets "/hub",
    // XDG_CACHE_HOME gets "/huggingface/hub", and the home folder gets "/.cache/huggingface/hub".
    const CacheFolderCase cases[] = {
        {"nothing set", {"", "", "", "", "/home/u"}, "/home/u/.cache/huggingface/hub"},
        {"XDG_CACHE_HOME", {"", "", "", "/xdg", "/home/u"}, "/xdg/huggingface/hub"},
        {"HF_HOME over XDG", {"", "", "/hf", "/xdg", "/home/u"}, "/hf/hub"},
        {"older variable over HF_HOME", {"", "/old", "/hf", "/xdg", "/home/u"}, "/old"},
        {"HF_HUB_CACHE over all", {"/hub", "/old", "/hf", "/xdg", "/home/u"}, "/hub"},
        {"~ is the home folder", {"", "", "~/models", "", "/home/u"}, "/home/u/models/hub"},
        {"~ alone", {"~", "", "", "", "/home/u"}, "/home/u"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HubCacheFolderFor(c.environment), c.expected) << c.what;
    }
}

TEST(HubCacheFolder, ReadsTheProcessEnvironment) {
    // Each test runs in a process of its own, so the variables set here reach no other test.
    ::setenv("HF_HUB_CACHE", "/from/hf-hub-cache", 1);
    ::setenv("HF_HOME", "/from/hf-home", 1);
    EXPECT_EQ(DefaultHubCacheFolder(), fs::path("/from/hf-hub-cache"));
    ::unsetenv("HF_HUB_CACHE");
    ::unsetenv("HUGGINGFACE_HUB_CACHE");
    // Both cache variables had to go before HF_HOME could decide, since the older one also ranks
    // above it and may be set on the machine running the test.
    EXPECT_EQ(DefaultHubCacheFolder(), fs::path("/from/hf-home/hub"));
    ::setenv("HF_HOME", "", 1);  // set but empty counts as unset
    ::setenv("XDG_CACHE_HOME", "/from/xdg", 1);
    EXPECT_EQ(DefaultHubCacheFolder(), fs::path("/from/xdg/huggingface/hub"));
}

TEST(HubModelName, AcceptsTheHubsNamesAndNothingThatLeavesTheCache) {
    for (const char* name : {"google-bert/bert-base-uncased", "bert-base-uncased",
                             "FacebookAI/xlm-roberta-base", "org_1/model.v2"}) {
        EXPECT_TRUE(IsHubModelName(name)) << name;
    }
    // A "--" inside a name is refused because it stands for the slash in the folder name: "a--b/c"
    // and "a/b--c" would both become "models--a--b--c".
    for (const char* name :
         {"", "/", "org/", "/name", "a/b/c", "../x", "org/..", "org/.", "a--b/c", "org/a..b",
          "org/-x", "org/x.", "org/na me", "org\\name", "org/na\nme"}) {
        EXPECT_FALSE(IsHubModelName(name)) << name;
    }
    // Each character here is allowed, so it is the length of 97 alone that makes the name bad.
    EXPECT_FALSE(IsHubModelName(std::string(97, 'a')));
    EXPECT_EQ(ModelFolderName("google-bert/bert-base-uncased"),
              "models--google-bert--bert-base-uncased");
    EXPECT_EQ(ModelFolderName("gpt2"), "models--gpt2");
    // A bad name throws instead of giving a folder, so a caller cannot join a path that climbs out
    // of the cache.
    EXPECT_THROW(ModelFolderName("../../etc"), ModelError);
}

TEST(FindCachedModel, GivesTheSnapshotOfMain) {
    test::TempDir cache;
    test::PutCachedModel(cache.path(), "org/model", kCommitA);
    test::PutCachedModel(cache.path(), "org/model", kCommitB);
    test::SetMainRef(cache.path(), "org/model", kCommitA);

    // Both snapshots are complete and B was put in last, so it is refs/main that has to make A the
    // answer.
    const auto found = FindCachedModel("org/model", cache.path());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, cache.path() / "models--org--model" / "snapshots" / std::string(kCommitA));
    // The symlinks lead to the blobs.
    EXPECT_NE(test::ReadBytes(*found / "config.json").find(kCommitA), std::string::npos);
    // A model that is not there and a name that is not valid both give an empty result, not an
    // exception.
    EXPECT_FALSE(FindCachedModel("org/other", cache.path()).has_value());
    EXPECT_FALSE(FindCachedModel("../cache", cache.path()).has_value());
}

TEST(FindCachedModel, ANewerMainPartlyFetchedFallsBackToTheNewestCompleteSnapshot) {
    test::TempDir cache;
    test::PutCachedModel(cache.path(), "org/model", kCommitA);
    // Commit B gets its config.json and nothing else, so main points at a snapshot that cannot be
    // used while A is still whole.
    test::PutCachedFile(cache.path(), "org/model", kCommitB, "config.json", "{}");
    test::SetMainRef(cache.path(), "org/model", kCommitB);
    const fs::path snapshotA =
        cache.path() / "models--org--model" / "snapshots" / std::string(kCommitA);
    EXPECT_EQ(FindCachedModel("org/model", cache.path()), snapshotA);

    fs::remove(cache.path() / "models--org--model" / "refs" / "main");  // fetched by commit
    EXPECT_EQ(FindCachedModel("org/model", cache.path()), snapshotA);
}

TEST(FindCachedModel, AModelWithoutItsWeightsOrTokenizerIsNotThere) {
    test::TempDir cache;
    test::PutCachedModel(cache.path(), "org/model", kCommitA);
    test::SetMainRef(cache.path(), "org/model", kCommitA);
    const fs::path snapshot =
        cache.path() / "models--org--model" / "snapshots" / std::string(kCommitA);
    ASSERT_TRUE(FindCachedModel("org/model", cache.path()).has_value());

    // vocab.txt is the only tokenizer file PutCachedModel writes. Without it the model does not
    // count as there, until tokenizer.json takes its place below.
    fs::remove(snapshot / "vocab.txt");
    EXPECT_FALSE(FindCachedModel("org/model", cache.path()).has_value()) << "no tokenizer";
    test::PutCachedFile(cache.path(), "org/model", kCommitA, "tokenizer.json", "{}");
    ASSERT_TRUE(FindCachedModel("org/model", cache.path()).has_value());

    // A link whose blob is gone (a cache cleaned by hand) is a missing file.
    fs::remove(fs::canonical(snapshot / "model.safetensors"));
    // canonical() followed the link, so the blob was removed and the link is still in the
    // snapshot. A check that looked only for the link would wrongly find the weights.
    EXPECT_FALSE(FindCachedModel("org/model", cache.path()).has_value()) << "dangling weights";
}

TEST(ListCachedModels, NamesEveryModelWithItsSizeAndWhetherItIsComplete) {
    test::TempDir cache;
    test::PutCachedModel(cache.path(), "org/whole", kCommitA);
    test::SetMainRef(cache.path(), "org/whole", kCommitA);
    // Five bytes of config and nothing else give a size that can be checked exactly and a model
    // without a usable snapshot.
    test::PutCachedFile(cache.path(), "bare", kCommitA, "config.json", "12345");
    // Folders that do not hold a model can lie beside the models and must not be listed.
    fs::create_directories(cache.path() / "datasets--org--data");
    fs::create_directories(cache.path() / ".locks");

    const auto models = ListCachedModels(cache.path());
    // The indexes below rely on "bare" coming before "org/whole", although it was put in second.
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].name, "bare");
    EXPECT_FALSE(models[0].snapshot.has_value());
    EXPECT_EQ(models[0].bytes, 5u);
    EXPECT_EQ(models[1].name, "org/whole");
    ASSERT_TRUE(models[1].snapshot.has_value());
    EXPECT_EQ(models[1].folder, cache.path() / "models--org--whole");
    EXPECT_GT(models[1].bytes, 0u);

    // A cache folder that does not exist yet is an empty list, not an error.
    EXPECT_TRUE(ListCachedModels(cache.path() / "missing").empty());
}

}  // namespace
}  // namespace pf
