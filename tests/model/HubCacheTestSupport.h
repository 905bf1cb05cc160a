#pragma once

// A Hugging Face cache made by hand in a temporary folder, laid out as the hub's own tools lay
// it out, for the tests that find, list and fill it.

#include <filesystem>
#include <string>
#include <string_view>

namespace pf::test {

inline constexpr std::string_view kCommitA = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
inline constexpr std::string_view kCommitB = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";

// Puts `bytes` into CACHE/models--ORG--NAME/blobs/<blob> and links
// snapshots/<commit>/<file> to it (a relative symlink, as the hub's tools make them).
void PutCachedFile(const std::filesystem::path& cache, std::string_view model,
                   std::string_view commit, const std::string& file, std::string_view bytes);

// config.json, model.safetensors and vocab.txt of a model at a commit.
void PutCachedModel(const std::filesystem::path& cache, std::string_view model,
                    std::string_view commit);

// refs/main holding the commit.
void SetMainRef(const std::filesystem::path& cache, std::string_view model,
                std::string_view commit);

}  // namespace pf::test
