/*
 * Lets only synonym jobs that name a model reach the lookup.
 */
#include "engine/LanguageModelCheck.h"

#include "model/ModelLocation.h"

namespace pf {

std::optional<std::filesystem::path> LocateJobLanguageModel(const JobSettings& job) {
    // With Synonym off, even an unfindable model name raises no error here.
    if (!job.Synonym || job.LanguageModel.empty()) {
        return std::nullopt;
    }
    return LocateModel(job.LanguageModel);
}

}  // namespace pf
