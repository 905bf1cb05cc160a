/*
 * Joins a tokenizer and the encoder's weights, both read from one folder, behind one object handed
 * out as const. Open checks the two halves against the same configuration before it builds the
 * object. After that the methods forward: questions about text and pieces go to the tokenizer,
 * sizes and forward passes to the weights. A caller turns text into ids, ids into hidden states,
 * and hidden states into logits.
 */
#include "model/MaskedLanguageModel.h"

#include <string>

#include "model/EncoderForward.h"
#include "model/EncoderWeights.h"
#include "model/ModelConfig.h"
#include "model/ModelError.h"
#include "model/ModelTokenizer.h"

namespace pf {

std::shared_ptr<const MaskedLanguageModel> MaskedLanguageModel::Open(
    const std::filesystem::path& folder) {
    if (!std::filesystem::is_directory(folder)) {
        throw ModelError(folder.string() + ": no such model folder");
    }
    const ModelConfig config = ReadModelConfig(folder / "config.json");
    auto tokenizer = ModelTokenizer::Load(folder);
    // The tokenizer's ids select rows of the embedding table, so both must count the same pieces.
    // With 30522 pieces in the tokenizer and 30000 in the configuration, id 30100 would have no
    // row. Checking here reports the mismatch before the weights are loaded.
    if (tokenizer->VocabularySize() != config.VocabularySize) {
        throw ModelError((folder / "config.json").string() + ": a vocabulary of " +
                         std::to_string(config.VocabularySize) + " pieces, but the tokenizer has " +
                         std::to_string(tokenizer->VocabularySize()));
    }
    auto weights = EncoderWeights::Load(config, folder / "model.safetensors");
    UseSingleThreadedBlas();
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<const MaskedLanguageModel>(
        new MaskedLanguageModel(std::move(tokenizer), std::move(weights)));
}

MaskedLanguageModel::MaskedLanguageModel(std::unique_ptr<ModelTokenizer> tokenizer,
                                         std::unique_ptr<EncoderWeights> weights)
    : tokenizer_(std::move(tokenizer)), weights_(std::move(weights)) {}

// Defaulted here because the header only forward-declares the two owned types, and unique_ptr
// needs them complete to delete them.
MaskedLanguageModel::~MaskedLanguageModel() = default;

std::vector<TokenPiece> MaskedLanguageModel::Tokenize(std::string_view text) const {
    return tokenizer_->Tokenize(text);
}

std::vector<std::int32_t> MaskedLanguageModel::PiecesOfWord(std::string_view word) const {
    // After a blank, as inside a sentence: a byte-level tokenizer makes the blank part of the
    // word's first piece ("Ġword"), WordPiece drops it.
    std::vector<std::int32_t> ids;
    // The pieces' byte ranges count from the added blank, not from the word, so only the ids are
    // kept.
    for (const TokenPiece& piece : tokenizer_->Tokenize(" " + std::string(word))) {
        ids.push_back(piece.id);
    }
    return ids;
}

std::string_view MaskedLanguageModel::PieceText(std::int32_t id) const {
    return tokenizer_->PieceText(id);
}
std::string MaskedLanguageModel::DecodedPiece(std::int32_t id) const {
    return tokenizer_->DecodePiece(id);
}
std::int32_t MaskedLanguageModel::ClsId() const {
    return tokenizer_->ClsId();
}
std::int32_t MaskedLanguageModel::SepId() const {
    return tokenizer_->SepId();
}
std::int32_t MaskedLanguageModel::MaskId() const {
    return tokenizer_->MaskId();
}
std::size_t MaskedLanguageModel::HiddenSize() const {
    return weights_->Config.HiddenSize;
}
std::size_t MaskedLanguageModel::VocabularySize() const {
    return weights_->Config.VocabularySize;
}
std::size_t MaskedLanguageModel::MaxPositions() const {
    return weights_->Config.MaxPositions;
}

std::vector<float> MaskedLanguageModel::HiddenStates(std::span<const std::int32_t> ids) const {
    return EncodeSequence(*weights_, ids);
}

std::vector<float> MaskedLanguageModel::HiddenStates(std::span<const std::int32_t> ids,
                                                     std::span<const std::size_t> blendedRows,
                                                     float wordShare) const {
    // The mask's id comes from the tokenizer; the encoder is handed the weights, not the
    // tokenizer.
    return EncodeSequence(*weights_, ids, {blendedRows, MaskId(), wordShare});
}

std::vector<std::vector<float>> MaskedLanguageModel::HiddenStatesOfBatch(
    std::span<const std::vector<std::int32_t>> sequences) const {
    return EncodeSequences(*weights_, sequences);
}

std::vector<float> MaskedLanguageModel::MaskedLmLogits(
    std::span<const float> hidden, std::span<const std::int32_t> vocabularyIds) const {
    return MaskedLmHead(*weights_, hidden, vocabularyIds);
}

std::span<const float> MaskedLanguageModel::WordEmbedding(std::int32_t id) const {
    const std::size_t hidden = HiddenSize();
    if (id < 0 || static_cast<std::size_t>(id) >= VocabularySize()) {
        throw ModelError("the piece id " + std::to_string(id) + " is outside the vocabulary");
    }
    // Rows lie one after another: with 768 floats a row, id 3 starts at float 2304. The span views
    // the weights without copying, so it must not outlive the model.
    return {weights_->WordEmbeddings + static_cast<std::size_t>(id) * hidden, hidden};
}

}  // namespace pf
