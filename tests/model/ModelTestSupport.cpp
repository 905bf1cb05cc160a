#include "ModelTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/HubCache.h"
#include "model/HubDownload.h"
#include "model/ModelError.h"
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

namespace {

std::string& MissingReason() {
    static std::string reason;
    return reason;
}

// The model from the cache, else fetched into it once (the hub's tools find it there too).
std::optional<std::filesystem::path> FindOrDownload(const std::string& name) {
    if (auto cached = FindCachedModel(name)) {
        return cached;
    }
    HubDownloadRequest request;
    request.name = name;
    if (request.hub.offline) {
        MissingReason() = name + " is not in the Hugging Face cache and HF_HUB_OFFLINE is set";
        return std::nullopt;
    }
    try {
        return DownloadModel(request);
    } catch (const ModelError& error) {
        MissingReason() =
            name + " is not in the Hugging Face cache and cannot be downloaded: " + error.what();
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::filesystem::path> CachedReferenceModel() {
    // Looked up once: a test that points HF_HUB_CACHE at a folder of its own does not hide it.
    static const std::optional<std::filesystem::path> folder =
        FindOrDownload(ReferenceFixture()["model"].get<std::string>());
    return folder;
}

std::string ReferenceModelMissingReason() {
    return MissingReason();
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
