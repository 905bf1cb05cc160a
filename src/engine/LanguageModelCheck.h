#pragma once

// The language model a job names, found before the run starts: a run that would judge its
// replacements with a model that is not on this machine is refused rather than run without it.

#include <filesystem>
#include <optional>

#include "engine/JobSettings.h"

namespace pf {

// The folder of the job's language model; none when the job names none or replaces no synonyms.
// Throws ModelError with LocateModel's message (which says how to get the model) when the model
// is neither in the Hugging Face cache nor a folder that holds one.
std::optional<std::filesystem::path> LocateJobLanguageModel(const JobSettings& job);

}  // namespace pf
