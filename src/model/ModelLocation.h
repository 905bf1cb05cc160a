#pragma once

// Where the language model a job names lies: a folder the user gives, or a model named as on the
// Hugging Face hub and found in its cache.

#include <filesystem>
#include <string_view>

#include "model/HubCache.h"

namespace pf {

// A folder given (one that exists): that folder, when it holds the model's files. A name: its
// cached snapshot. Missing: ModelError whose message says how to get it ("parafold-cli model
// download NAME"); a folder without a model: ModelError naming the files it lacks.
std::filesystem::path LocateModel(std::string_view nameOrFolder,
                                  const std::filesystem::path& cache = DefaultHubCacheFolder());

}  // namespace pf
