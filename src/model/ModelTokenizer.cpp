/*
 * Chooses the tokenizer class for a model folder by looking at its files. tokenizer.json takes
 * precedence and its model type decides; vocab.txt is consulted only when that file does not
 * exist, so a damaged tokenizer.json is an error, not a reason to fall back.
 */
#include "model/ModelTokenizer.h"

#include "model/ByteLevelBpeTokenizer.h"
#include "model/ModelError.h"
#include "model/TokenizerFiles.h"
#include "model/WordPieceTokenizer.h"

namespace pf {

std::unique_ptr<ModelTokenizer> ModelTokenizer::Load(const std::filesystem::path& folder) {
    const auto jsonPath = folder / "tokenizer.json";
    if (std::filesystem::exists(jsonPath)) {
        const nlohmann::json json = ReadTokenizerJson(jsonPath);
        const auto model = json.find("model");
        if (model == json.end() || !model->is_object()) {
            throw ModelError(jsonPath.string() + ": the tokenizer has no model");
        }
        // Older files leave the type out: a WordPiece model is the one without merges.
        const std::string type =
            model->value("type", model->contains("merges") ? "BPE" : "WordPiece");
        if (type == "WordPiece") {
            // The parsed JSON is passed by pointer here because the same loader also serves a
            // folder with vocab.txt alone, where it receives null.
            return WordPieceTokenizer::Load(folder, &json);
        }
        if (type == "BPE") {
            return ByteLevelBpeTokenizer::Load(folder, json);
        }
        throw ModelError(jsonPath.string() + ": a " + type +
                         " tokenizer, not one this program reads (WordPiece, byte-level BPE)");
    }
    if (std::filesystem::exists(folder / "vocab.txt")) {
        return WordPieceTokenizer::Load(folder, nullptr);
    }
    throw ModelError(folder.string() + ": holds neither tokenizer.json nor vocab.txt");
}

}  // namespace pf
