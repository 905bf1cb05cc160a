#pragma once

// A model's files fetched from the Hugging Face hub into its cache, in the layout of the hub's
// own tools (see HubCache.h): each file first into blobs/<etag>.incomplete, checked against its
// hash, then renamed into place and linked from the snapshot; refs/main last.

#include <atomic>
#include <filesystem>
#include <span>
#include <string>

#include "model/DownloadProgress.h"
#include "model/HubCache.h"
#include "model/HubSettings.h"
#include "model/HubTransfer.h"

namespace pf {

// The files a model's download fetches, and whether the model is nothing without it.
struct WantedModelFile {
    const char* name;
    bool required;
};
inline constexpr WantedModelFile kModelFiles[] = {
    {"config.json", true},
    {"model.safetensors", true},
    {"tokenizer.json", false},
    {"tokenizer_config.json", false},
    {"vocab.txt", false},  // BERT's WordPiece
    {"special_tokens_map.json", false},
    {"vocab.json", false},  // RoBERTa's byte-level BPE
    {"merges.txt", false},
    {"sentencepiece.bpe.model", false},  // XLM-R
};

struct HubDownloadRequest {
    std::string name;  // as on the hub: "google-bert/bert-base-uncased"
    std::filesystem::path cache = DefaultHubCacheFolder();
    HubSettings hub = HubSettings::FromProcess();
    DownloadObserver* observer = nullptr;       // none: nothing is told
    const std::atomic<bool>* cancel = nullptr;  // set: the download ends, DownloadCancelled
    // The files to fetch. Only the whole set makes a model; a part of it serves a check of the
    // connection, and is not asked to hold a tokenizer.
    std::span<const WantedModelFile> files = kModelFiles;
};

// Fetches every file of the model that the cache does not hold yet and returns the snapshot
// folder, refs/main pointing at it. A model already complete costs one request for each file's
// head, and none with hub.offline; when the hub cannot be reached, a complete copy in the cache
// is returned as it is (the observer is told). Throws DownloadCancelled on Cancel, ModelError
// for everything else (the message names the model, file or host and the reason).
std::filesystem::path DownloadModel(const HubDownloadRequest& request);

}  // namespace pf
