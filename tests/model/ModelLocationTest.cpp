/*
 * Checks LocateModel, which takes either a hub model's name or a folder. A name leads to its
 * snapshot in the given cache, and a folder is used directly when it holds the needed files. The
 * failing cases look for words in the message, because the message has to tell the user what is
 * wrong.
 */
#include "model/ModelLocation.h"

#include <gtest/gtest.h>

#include "HubCacheTestSupport.h"
#include "model/ModelError.h"
#include "support/TempDir.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// Turns a ModelError into its text. Success gives "(no error)", which contains none of the
// expected words, so a missing error fails the test.
std::string LocateError(std::string_view nameOrFolder, const fs::path& cache) {
    try {
        LocateModel(nameOrFolder, cache);
    } catch (const ModelError& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(LocateModel, ANameIsItsCachedSnapshot) {
    test::TempDir cache;
    test::PutCachedModel(cache.path(), "org/model", test::kCommitA);
    test::SetMainRef(cache.path(), "org/model", test::kCommitA);
    EXPECT_EQ(LocateModel("org/model", cache.path()),
              cache.path() / "models--org--model" / "snapshots" / std::string(test::kCommitA));
}

TEST(LocateModel, AMissingModelSaysHowToGetIt) {
    test::TempDir cache;
    const std::string message = LocateError("org/absent", cache.path());
    EXPECT_NE(message.find("\"org/absent\""), std::string::npos) << message;
    EXPECT_NE(message.find("parafold-cli model download org/absent"), std::string::npos) << message;
    // The message also names the cache that was searched, which helps when the environment points
    // to another one than expected.
    EXPECT_NE(message.find(cache.path().string()), std::string::npos) << message;
}

TEST(LocateModel, AFolderIsTakenAsItIsWhenItHoldsAModel) {
    test::TempDir cache;
    test::TempDir folder;
    // The contents are mere placeholders: at this stage it is the presence of the files that
    // counts, not whether they can be read as a model.
    folder.Write("config.json", "{}");
    folder.Write("model.safetensors", "w");
    folder.Write("tokenizer.json", "{}");
    EXPECT_EQ(LocateModel(folder.path().string(), cache.path()), folder.path());

    fs::remove(folder / "model.safetensors");
    const std::string message = LocateError(folder.path().string(), cache.path());
    EXPECT_NE(message.find(folder.path().string()), std::string::npos) << message;
    EXPECT_NE(message.find("model.safetensors"), std::string::npos) << message;
    // config.json is still there, so a message naming it would send the user after the wrong file.
    EXPECT_EQ(message.find("config.json"), std::string::npos) << message;
}

TEST(LocateModel, BadNamesAndMissingFoldersAreClearErrors) {
    test::TempDir cache;
    struct Case {
        std::string given;
        std::string expected;
    };
    // A path from the root, one starting with "./" and one with two slashes cannot be hub names,
    // so they are reported as missing folders. "org/na me" has the shape of a name but contains a
    // space, so it gets the message covering both readings.
    const Case cases[] = {
        {"", "No language model"},
        {(cache / "nowhere").string(), "does not exist"},
        {"./nowhere", "does not exist"},
        {"a/b/c", "does not exist"},
        {"org/na me", "neither a folder nor a model name"},
    };
    for (const auto& c : cases) {
        const std::string message = LocateError(c.given, cache.path());
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.given << ": " << message;
    }
}

}  // namespace
}  // namespace pf
