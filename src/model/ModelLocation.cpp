/*
 * Resolves what the user typed to a folder with model files, trying the file system first and the
 * hub cache second. LocateModel runs its tests in an order that matters: an existing folder, then
 * text that can only be meant as a path, then a hub name looked up in the cache. Each dead end
 * throws its own message, and nothing is downloaded here.
 */
#include "model/ModelLocation.h"

#include <string>
#include <system_error>

#include "model/ModelError.h"

namespace pf {

namespace fs = std::filesystem;

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Lists every missing item at once, so the user need not find them one at a time. The error_code
// overloads make a file that cannot be examined count as missing instead of throwing.
std::string MissingFiles(const fs::path& folder) {
    std::string missing;
    const auto add = [&missing](std::string_view what) {
        missing += (missing.empty() ? "" : ", ") + std::string(what);
    };
    std::error_code error;
    for (const std::string_view file : kRequiredModelFiles) {
        if (!fs::is_regular_file(folder / file, error)) {
            add(file);
        }
    }
    // One tokenizer file is enough, so these are combined with "or" and reported as a single item.
    bool tokenizer = false;
    for (const std::string_view file : kTokenizerFiles) {
        tokenizer = tokenizer || fs::is_regular_file(folder / file, error);
    }
    if (!tokenizer) {
        add("a tokenizer (tokenizer.json or vocab.txt)");
    }
    return missing;
}

fs::path CheckedFolder(const fs::path& folder) {
    if (!HoldsModelFiles(folder)) {
        throw ModelError("The folder " + Quoted(folder.string()) +
                         " holds no language model: it lacks " + MissingFiles(folder));
    }
    return folder;
}

}  // namespace

fs::path LocateModel(std::string_view nameOrFolder, const fs::path& cache) {
    if (nameOrFolder.empty()) {
        throw ModelError("No language model is named");
    }
    const fs::path asPath{std::string(nameOrFolder)};
    std::error_code error;
    // A folder of that name wins over a hub name, as the hub's own tools decide.
    if (fs::is_directory(asPath, error)) {
        return CheckedFolder(asPath);
    }
    // A hub name has at most one slash. In "google-bert/bert-base-uncased" the first and last
    // slash are the same one, while "models/bert/base" has two and is taken for a path. With no
    // slash both searches return npos and compare equal.
    if (nameOrFolder.starts_with('/') || nameOrFolder.starts_with('.') ||
        nameOrFolder.starts_with('~') || nameOrFolder.find('/') != nameOrFolder.rfind('/')) {
        throw ModelError("The folder " + Quoted(nameOrFolder) + " of the language model " +
                         (fs::exists(asPath, error) ? "is no folder" : "does not exist"));
    }
    if (!IsHubModelName(nameOrFolder)) {
        throw ModelError("The language model " + Quoted(nameOrFolder) +
                         " is neither a folder nor a model name of the Hugging Face hub "
                         "(such as " +
                         Quoted("google-bert/bert-base-uncased") + ")");
    }
    if (auto snapshot = FindCachedModel(nameOrFolder, cache)) {
        return *snapshot;
    }
    throw ModelError("The language model " + Quoted(nameOrFolder) +
                     " is not on this computer (looked in " + cache.string() +
                     "). Download it with: parafold-cli model download " +
                     std::string(nameOrFolder));
}

}  // namespace pf
