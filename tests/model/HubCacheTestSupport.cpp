/*
 * Writes files into a cache folder as blobs, snapshot links and refs. PutCachedModel builds a
 * model from three PutCachedFile calls, while SetMainRef is separate, so that a test can leave
 * main unset or point it at an incomplete commit.
 */
#include "HubCacheTestSupport.h"

#include <fstream>
#include <functional>
#include <stdexcept>

#include "model/HubCache.h"

namespace pf::test {

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace

void PutCachedFile(const fs::path& cache, std::string_view model, std::string_view commit,
                   const std::string& file, std::string_view bytes) {
    const fs::path folder = cache / ModelFolderName(model);
    // Any name unique to the bytes does for a hand-made cache.
    const std::string blob =
        std::to_string(std::hash<std::string_view>{}(bytes)) + "-" + std::to_string(bytes.size());
    // Equal bytes get the same blob name, so commits that share a file's content share its blob.
    WriteFile(folder / "blobs" / blob, bytes);
    const fs::path link = folder / "snapshots" / std::string(commit) / file;
    fs::create_directories(link.parent_path());
    // create_symlink fails when the path is taken, so an earlier link goes first. Removing one
    // that is not there does nothing.
    fs::remove(link);
    // The target is read from the link's own folder: two steps up from snapshots/<commit> is the
    // model's folder, which holds for a `file` without a subfolder.
    fs::create_symlink(fs::path("../../blobs") / blob, link);
}

void PutCachedModel(const fs::path& cache, std::string_view model, std::string_view commit) {
    // The commit is written into the config and the weights, so a test can tell by the bytes which
    // snapshot it reached.
    PutCachedFile(cache, model, commit, "config.json",
                  "{\"model_type\": \"bert\", \"commit\": \"" + std::string(commit) + "\"}");
    PutCachedFile(cache, model, commit, "model.safetensors", "weights of " + std::string(commit));
    PutCachedFile(cache, model, commit, "vocab.txt", "[PAD]\n[UNK]\n");
}

void SetMainRef(const fs::path& cache, std::string_view model, std::string_view commit) {
    WriteFile(cache / ModelFolderName(model) / "refs" / "main", commit);
}

}  // namespace pf::test
