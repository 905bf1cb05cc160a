/*
 * Loads a tokenizer's files whole and picks single settings out of the parsed JSON. The loaders
 * throw when a file cannot be opened or is not a JSON object, while the two lookups return the
 * caller's fallback for a key that is absent or of the wrong type. ReadTokenizerConfig alone
 * accepts a missing file.
 */
#include "model/TokenizerFiles.h"

#include <fstream>
#include <sstream>

#include "model/ModelError.h"

namespace pf {

std::string ReadTokenizerFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw ModelError(path.string() + ": cannot be read");
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

nlohmann::json ReadTokenizerJson(const std::filesystem::path& path) {
    // The false turns off the parser's exceptions: bad JSON comes back as a discarded value, so
    // that the error thrown can name the file.
    nlohmann::json json = nlohmann::json::parse(ReadTokenizerFile(path), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        throw ModelError(path.string() + ": not a JSON object");
    }
    return json;
}

nlohmann::json ReadTokenizerConfig(const std::filesystem::path& folder) {
    const auto path = folder / "tokenizer_config.json";
    return std::filesystem::exists(path) ? ReadTokenizerJson(path) : nlohmann::json::object();
}

std::string SpecialTokenText(const nlohmann::json& config, const char* key, const char* fallback) {
    const auto found = config.find(key);
    if (found != config.end()) {
        if (found->is_string()) {
            return found->get<std::string>();
        }
        if (found->is_object() && found->contains("content") && (*found)["content"].is_string()) {
            return (*found)["content"].get<std::string>();
        }
    }
    return fallback;
}

bool JsonFlag(const nlohmann::json& object, const char* key, bool fallback) {
    const auto found = object.find(key);
    // A null counts as not given: "strip_accents": null yields the fallback.
    return found != object.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

}  // namespace pf
