#include "ModelTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/HubCache.h"
#include "support/TempDir.h"

namespace pf::test {

nlohmann::json ReferenceFixture() {
    // PARAFOLD_MODEL_REFERENCE names another fixture the script wrote, to check another model.
    const char* other = std::getenv("PARAFOLD_MODEL_REFERENCE");
    std::ifstream file(other != nullptr && *other != '\0'
                           ? std::filesystem::path(other)
                           : TestDataFolder() / "model" / "distilbert-base-uncased.json");
    std::ostringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str());
}

std::optional<std::filesystem::path> CachedReferenceModel() {
    // Looked up once: a test that points HF_HUB_CACHE at a folder of its own does not hide it.
    static const std::optional<std::filesystem::path> folder =
        FindCachedModel(ReferenceFixture()["model"].get<std::string>());
    return folder;
}

std::shared_ptr<const MaskedLanguageModel> ReferenceModel() {
    static const std::shared_ptr<const MaskedLanguageModel> model =
        []() -> std::shared_ptr<const MaskedLanguageModel> {
        const auto folder = CachedReferenceModel();
        return folder ? MaskedLanguageModel::Open(*folder) : nullptr;
    }();
    return model;
}

}  // namespace pf::test
