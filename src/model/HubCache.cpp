/*
 * Works out where the hub cache lies and finds usable models in it. Environment values are
 * gathered first and then turned into a folder, so the choice depends on that struct alone. Model
 * names pass one check before they become folder names, and the listing reverses that mapping.
 * Both lookup and listing settle on a snapshot through the same search, so they agree on which
 * copy is complete. Disk errors count as something not being there rather than as exceptions.
 */
#include "model/HubCache.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "common/AppFolder.h"
#include "model/ModelError.h"

namespace pf {

namespace fs = std::filesystem;

namespace {

// An unset variable and one set to nothing both come back empty, so HubCacheFolderFor passes over
// either.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// "~" and "~/..." are the home folder, as the hub's tools expand them.
fs::path ExpandHome(const std::string& value, const std::string& home) {
    if (value == "~") {
        return fs::path(home);
    }
    if (value.starts_with("~/")) {
        return fs::path(home) / value.substr(2);
    }
    return fs::path(value);
}

// Checks one side of the slash. A part of 96 characters passes and one of 97 does not. The ranges
// are spelled out so that the locale has no say, and '/' is not among them.
bool IsNamePart(std::string_view part) {
    if (part.empty() || part.size() > 96) {
        return false;
    }
    for (const char c : part) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!allowed) {
            return false;
        }
    }
    // The hub refuses these; "." and ".." would also name folders of their own.
    return part.find("--") == std::string_view::npos && part.find("..") == std::string_view::npos &&
           part != "." && part.front() != '-' && part.back() != '-' && part.back() != '.';
}

constexpr std::string_view kModelsPrefix = "models--";

// A missing file gives an empty string, which then fails IsCommitName. Trailing carriage returns
// and spaces are cut, since they would spoil the 40-character check.
std::string ReadRef(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string commit;
    std::getline(in, commit);
    while (!commit.empty() && (commit.back() == '\r' || commit.back() == ' ')) {
        commit.pop_back();
    }
    return commit;
}

// A commit as the hub names it (40 hex digits); anything else in refs/main is no folder name.
bool IsCommitName(std::string_view commit) {
    return commit.size() == 40 && std::all_of(commit.begin(), commit.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::optional<fs::path> FindSnapshot(const fs::path& modelFolder) {
    const std::string commit = ReadRef(modelFolder / "refs" / "main");
    if (IsCommitName(commit) && HoldsModelFiles(modelFolder / "snapshots" / commit)) {
        return modelFolder / "snapshots" / commit;
    }
    // Reached when refs/main is no help. The error_code overloads make a missing snapshots folder
    // end the loop at once with no result instead of throwing.
    std::optional<fs::path> newest;
    fs::file_time_type newestTime{};
    std::error_code error;
    for (fs::directory_iterator it(modelFolder / "snapshots", error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_directory(error) || !HoldsModelFiles(it->path())) {
            continue;
        }
        const auto time = fs::last_write_time(it->path(), error);
        // The first complete snapshot is taken whatever its time; a later one replaces it only
        // when strictly newer.
        if (!newest || time > newestTime) {
            newest = it->path();
            newestTime = time;
        }
    }
    return newest;
}

std::uint64_t BytesBelow(const fs::path& folder) {
    std::uint64_t bytes = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code sizeError;
        // is_regular_file follows links, so the symlink test is needed to count only bytes that
        // are stored here. A file that vanishes before it is sized is left out of the sum.
        if (it->is_regular_file(sizeError) && !it->is_symlink(sizeError)) {
            const auto size = it->file_size(sizeError);
            if (!sizeError) {
                bytes += size;
            }
        }
    }
    return bytes;
}

}  // namespace

HubCacheEnvironment HubCacheEnvironment::FromProcess() {
    HubCacheEnvironment environment;
    environment.hfHubCache = Variable("HF_HUB_CACHE");
    environment.huggingfaceHubCache = Variable("HUGGINGFACE_HUB_CACHE");
    environment.hfHome = Variable("HF_HOME");
    environment.xdgCacheHome = Variable("XDG_CACHE_HOME");
    environment.home = UserEnvironment::FromProcess().home;
    return environment;
}

fs::path HubCacheFolderFor(const HubCacheEnvironment& environment) {
    const std::string& home = environment.home;
    if (!environment.hfHubCache.empty()) {
        return ExpandHome(environment.hfHubCache, home);
    }
    if (!environment.huggingfaceHubCache.empty()) {
        return ExpandHome(environment.huggingfaceHubCache, home);
    }
    // Unlike the two variables before it, this one names a parent folder: HF_HOME=/data gives
    // /data/hub.
    if (!environment.hfHome.empty()) {
        return ExpandHome(environment.hfHome, home) / "hub";
    }
    if (!environment.xdgCacheHome.empty()) {
        return ExpandHome(environment.xdgCacheHome, home) / "huggingface" / "hub";
    }
    return fs::path(home) / ".cache" / "huggingface" / "hub";
}

fs::path DefaultHubCacheFolder() {
    return HubCacheFolderFor(HubCacheEnvironment::FromProcess());
}

// Only the first slash splits the name. In "a/b/c" the second part is "b/c", whose slash
// IsNamePart refuses; "/b" fails on its empty first part.
bool IsHubModelName(std::string_view name) {
    const auto slash = name.find('/');
    if (slash == std::string_view::npos) {
        return IsNamePart(name);
    }
    return IsNamePart(name.substr(0, slash)) && IsNamePart(name.substr(slash + 1));
}

std::string ModelFolderName(std::string_view name) {
    if (!IsHubModelName(name)) {
        throw ModelError("\"" + std::string(name) +
                         "\" is not a model name as the Hugging Face hub gives them "
                         "(ORGANISATION/NAME of letters, digits, '-', '_' and '.')");
    }
    // "org/my-model" becomes "models--org--my-model". No part holds "--" or begins or ends with
    // '-', so ListCachedModels can undo this without doubt.
    std::string folder(kModelsPrefix);
    for (const char c : name) {
        if (c == '/') {
            folder += "--";
        } else {
            folder += c;
        }
    }
    return folder;
}

bool HoldsModelFiles(const fs::path& folder) {
    // Follows the symlinks: a link to a blob that is gone counts as missing.
    const auto present = [&folder](std::string_view file) {
        std::error_code error;
        return fs::is_regular_file(folder / file, error);
    };
    // Both required files must be there, but a single tokenizer file is enough. A file whose state
    // cannot be read counts as missing.
    return std::all_of(std::begin(kRequiredModelFiles), std::end(kRequiredModelFiles), present) &&
           std::any_of(std::begin(kTokenizerFiles), std::end(kTokenizerFiles), present);
}

std::optional<fs::path> FindCachedModel(std::string_view name, const fs::path& cache) {
    // Tested first because ModelFolderName would throw; a lookup answers a bad name with no
    // result.
    if (!IsHubModelName(name)) {
        return std::nullopt;
    }
    return FindSnapshot(cache / ModelFolderName(name));
}

std::vector<CachedModel> ListCachedModels(const fs::path& cache) {
    std::vector<CachedModel> models;
    std::error_code error;
    for (fs::directory_iterator it(cache, error), end; !error && it != end; it.increment(error)) {
        const std::string folderName = it->path().filename().string();
        if (!folderName.starts_with(kModelsPrefix) || !it->is_directory(error)) {
            continue;
        }
        // Names hold no "--", so the first one splits the organisation from the name.
        std::string name = folderName.substr(kModelsPrefix.size());
        // "models--org--x" gives "org/x", while "models--x" has nothing to split and stays the
        // bare name "x".
        if (const auto split = name.find("--"); split != std::string::npos) {
            name.replace(split, 2, "/");
        }
        // Leaves out folders no hub name could have made: "models--a--b--c" turns into "a/b--c",
        // which still holds "--".
        if (!IsHubModelName(name)) {
            continue;
        }
        CachedModel model;
        model.name = std::move(name);
        model.folder = it->path();
        model.snapshot = FindSnapshot(model.folder);
        // Only blobs is measured: snapshots merely link into it, and several of them may share one
        // blob.
        model.bytes = BytesBelow(model.folder / "blobs");
        models.push_back(std::move(model));
    }
    std::sort(models.begin(), models.end(),
              [](const CachedModel& a, const CachedModel& b) { return a.name < b.name; });
    return models;
}

}  // namespace pf
