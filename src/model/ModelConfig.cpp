/*
 * Turns the text of a config.json into a ModelConfig, or throws a ModelError that starts with the
 * file's label. ParseModelConfig picks the key names by model type, since DistilBERT spells most
 * sizes differently, and ConfigReader checks each value as it is fetched. The steps after the
 * branches work on the sizes of whichever family was read: they derive the usable sequence length
 * and check the split into heads. ReadModelConfig adds the file access.
 */
#include "model/ModelConfig.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "model/ModelError.h"

namespace pf {

namespace {

// Typed access to the top-level keys. It keeps a reference to the JSON and a view of the label, so
// both must outlive the reader.
class ConfigReader {
public:
    ConfigReader(const nlohmann::json& json, std::string_view label) : json_(json), label_(label) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw ModelError(std::string(label_) + ": " + what);
    }

    // Accepts whole numbers from 1 to 16777216 (1 << 24). A negative number, a fraction such as
    // 12.0 or a quoted "12" fails, because none of them is stored as an unsigned integer. Ruling
    // out zero here lets the head count serve as a divisor later.
    std::size_t Size(const char* key) const {
        const auto found = json_.find(key);
        if (found == json_.end() || !found->is_number_unsigned() ||
            found->get<std::uint64_t>() == 0 || found->get<std::uint64_t>() > (1u << 24)) {
            Fail(std::string("\"") + key + "\" is missing or not a size");
        }
        return found->get<std::size_t>();
    }

    // The fallback covers an absent key only; a key that is present with another type, null
    // included, is an error.
    std::string Text(const char* key, const char* fallback) const {
        const auto found = json_.find(key);
        if (found == json_.end()) {
            return fallback;
        }
        if (!found->is_string()) {
            Fail(std::string("\"") + key + "\" is not a text");
        }
        return found->get<std::string>();
    }

    void RequireGelu(const char* key) const {
        const std::string activation = Text(key, "gelu");
        if (activation != "gelu") {
            Fail("the activation \"" + activation + "\" is not one this program runs (gelu)");
        }
    }

private:
    const nlohmann::json& json_;
    std::string_view label_;
};

}  // namespace

ModelConfig ParseModelConfig(std::string_view text, std::string_view label) {
    // With exceptions off, malformed text gives a discarded value instead of a throw, so the
    // failure can be reported as a ModelError with the label.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    const ConfigReader reader(json, label);
    if (json.is_discarded() || !json.is_object()) {
        reader.Fail("not a JSON object");
    }
    ModelConfig config;
    config.ModelType = reader.Text("model_type", "");
    if (config.ModelType == "bert" || config.ModelType == "roberta") {
        config.Family = config.ModelType == "bert" ? EncoderFamily::Bert : EncoderFamily::Roberta;
        config.LayerCount = reader.Size("num_hidden_layers");
        config.HeadCount = reader.Size("num_attention_heads");
        config.HiddenSize = reader.Size("hidden_size");
        config.IntermediateSize = reader.Size("intermediate_size");
        config.VocabularySize = reader.Size("vocab_size");
        config.MaxPositions = reader.Size("max_position_embeddings");
        config.TokenTypeCount = reader.Size("type_vocab_size");
        reader.RequireGelu("hidden_act");
        // Optional: without the key the struct's default of 1e-12 stays.
        if (const auto eps = json.find("layer_norm_eps"); eps != json.end()) {
            if (!eps->is_number() || eps->get<double>() <= 0 || eps->get<double>() > 1) {
                reader.Fail("\"layer_norm_eps\" is not a small positive number");
            }
            config.LayerNormEpsilon = eps->get<float>();
        }
        if (reader.Text("position_embedding_type", "absolute") != "absolute") {
            reader.Fail("only absolute position embeddings are supported");
        }
        if (config.Family == EncoderFamily::Roberta) {
            // RoBERTa numbers positions from the padding id plus one.
            const auto pad = json.find("pad_token_id");
            // A padding id of 1 puts the first position at row 2, which is also the value taken
            // when the id is absent or not an unsigned number.
            config.PositionOffset =
                pad != json.end() && pad->is_number_unsigned() ? pad->get<std::size_t>() + 1 : 2;
        }
    } else if (config.ModelType == "distilbert") {
        config.Family = EncoderFamily::DistilBert;
        config.LayerCount = reader.Size("n_layers");
        config.HeadCount = reader.Size("n_heads");
        config.HiddenSize = reader.Size("dim");
        config.IntermediateSize = reader.Size("hidden_dim");
        config.VocabularySize = reader.Size("vocab_size");
        config.MaxPositions = reader.Size("max_position_embeddings");
        config.TokenTypeCount = 0;
        config.LayerNormEpsilon = 1e-12f;  // fixed in the model's own code
        reader.RequireGelu("activation");
    } else {
        reader.Fail("the model type \"" + config.ModelType +
                    "\" is not one this program runs (bert, roberta, distilbert)");
    }
    // Keeps the table's full row count before the offset is taken off. For RoBERTa with 514 rows
    // and offset 2, the table size stays 514 while the longest sequence becomes 512.
    config.PositionTableSize = config.MaxPositions;
    // Must come before the subtraction: the sizes are unsigned, so a larger offset would wrap
    // around to a huge length, and an equal one would leave zero positions.
    if (config.PositionOffset >= config.MaxPositions) {
        reader.Fail("\"max_position_embeddings\" leaves no position after the padding id");
    }
    config.MaxPositions -= config.PositionOffset;
    // Each head gets an equal slice of the hidden state: 768 over 12 heads gives 64 each, while
    // 770 leaves 2 over and is refused.
    if (config.HiddenSize % config.HeadCount != 0) {
        reader.Fail("the hidden size " + std::to_string(config.HiddenSize) +
                    " does not split into " + std::to_string(config.HeadCount) + " heads");
    }
    return config;
}

// The path doubles as the label, so parse errors name the file. An empty file opens normally and
// then fails as not being a JSON object.
ModelConfig ReadModelConfig(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw ModelError(path.string() + ": cannot be read");
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseModelConfig(text.str(), path.string());
}

}  // namespace pf
