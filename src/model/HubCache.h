#pragma once

// Models from the Hugging Face hub as its own tools keep them on disk, so that a model any of
// them downloaded is found here and one downloaded here serves them too:
//
//     CACHE/models--ORG--NAME/blobs/<etag>                 each file's bytes, named by its hash
//     CACHE/models--ORG--NAME/snapshots/<commit>/<file>    relative symlinks to ../../blobs/<etag>
//     CACHE/models--ORG--NAME/refs/main                    the commit that main stood at
//
// The cache folder is $HF_HUB_CACHE, else $HF_HOME/hub, else ~/.cache/huggingface/hub, as those
// tools decide it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// The variables that decide the cache folder, as the process sees them (empty when unset).
struct HubCacheEnvironment {
    std::string hfHubCache;           // HF_HUB_CACHE
    std::string huggingfaceHubCache;  // HUGGINGFACE_HUB_CACHE, the older name of the same
    std::string hfHome;               // HF_HOME
    std::string xdgCacheHome;         // XDG_CACHE_HOME
    std::string home;                 // HOME, else the password database's home folder

    static HubCacheEnvironment FromProcess();
};

// The cache folder those variables give: HF_HUB_CACHE, HUGGINGFACE_HUB_CACHE, HF_HOME/hub,
// XDG_CACHE_HOME/huggingface/hub, HOME/.cache/huggingface/hub, the first one set. A leading
// "~/" is the home folder, as the hub's tools read it.
std::filesystem::path HubCacheFolderFor(const HubCacheEnvironment& environment);

std::filesystem::path DefaultHubCacheFolder();  // HubCacheFolderFor(FromProcess())

// A name as the hub names models: "ORG/NAME" or a bare "NAME", of letters, digits, '-', '_' and
// '.', without "--" or "..", at most 96 characters a part. Only such names become folder names,
// so no name can lead outside the cache.
bool IsHubModelName(std::string_view name);

// "models--ORG--NAME" for "ORG/NAME". Throws ModelError for a name that is not a hub name.
std::string ModelFolderName(std::string_view name);

// The files without which a model cannot run: its configuration and its weights, and one of
// the files its tokenizer is read from.
inline constexpr std::string_view kRequiredModelFiles[] = {"config.json", "model.safetensors"};
inline constexpr std::string_view kTokenizerFiles[] = {"tokenizer.json", "vocab.txt", "vocab.json",
                                                       "sentencepiece.bpe.model"};

// Whether a folder (a snapshot, or one the user names) holds every file a model needs.
bool HoldsModelFiles(const std::filesystem::path& folder);

// The snapshot folder of refs/main of a model named as on the hub, when its files are there.
// When refs/main is missing (a copy fetched by commit) or its snapshot lacks a required file
// (a newer commit only partly fetched), the newest snapshot that has them all.
std::optional<std::filesystem::path> FindCachedModel(
    std::string_view name, const std::filesystem::path& cache = DefaultHubCacheFolder());

// One model found in the cache.
struct CachedModel {
    std::string name;              // "ORG/NAME"
    std::filesystem::path folder;  // CACHE/models--ORG--NAME
    // What FindCachedModel gives: none while the model's files are not all there.
    std::optional<std::filesystem::path> snapshot;
    std::uint64_t bytes = 0;  // the blobs on disk, half-fetched files included
};

// Every model folder of the cache, sorted by name; none when the cache does not exist.
std::vector<CachedModel> ListCachedModels(
    const std::filesystem::path& cache = DefaultHubCacheFolder());

}  // namespace pf
