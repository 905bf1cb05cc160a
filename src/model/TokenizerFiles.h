#pragma once

// Reading the files a model's tokenizer comes in: tokenizer.json, tokenizer_config.json,
// vocab.txt. Every failure is a ModelError naming the file.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace pf {

std::string ReadTokenizerFile(const std::filesystem::path& path);
nlohmann::json ReadTokenizerJson(const std::filesystem::path& path);  // an object, else ModelError
// tokenizer_config.json, or an empty object when the folder has none.
nlohmann::json ReadTokenizerConfig(const std::filesystem::path& folder);

// A special token as tokenizer_config.json gives it: its text, or an object holding it as
// "content"; `fallback` when it gives none.
std::string SpecialTokenText(const nlohmann::json& config, const char* key, const char* fallback);
bool JsonFlag(const nlohmann::json& object, const char* key, bool fallback);

}  // namespace pf
