#pragma once

// A masked language model of the BERT family on this machine: its tokenizer, the encoder's
// forward pass and the masked-LM head, over weights mapped once and shared by every thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class ModelTokenizer;
struct EncoderWeights;

// One piece of the model's vocabulary as it came from a text: its id and the bytes of the text
// it stands for, [begin, end) (a word's first piece starts at the word; pieces added by the
// tokenizer's rules cover the bytes they came from).
struct TokenPiece {
    std::int32_t id = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

class MaskedLanguageModel {
public:
    // The model in `folder` (config.json, model.safetensors, tokenizer.json and/or vocab.txt,
    // tokenizer_config.json). Throws ModelError naming the file and what is wrong.
    static std::shared_ptr<const MaskedLanguageModel> Open(const std::filesystem::path& folder);

    ~MaskedLanguageModel();

    // The text's pieces as the model's own tokenizer makes them (lower-casing and accents as
    // it does), without special tokens. Never throws on any bytes.
    std::vector<TokenPiece> Tokenize(std::string_view text) const;
    // The ids a word becomes inside a sentence (after a blank).
    std::vector<std::int32_t> PiecesOfWord(std::string_view word) const;
    std::string_view PieceText(std::int32_t id) const;  // "##ing", "Ġthe"
    // The piece as the tokenizer's decoder writes it alone: "ing", " the".
    std::string DecodedPiece(std::int32_t id) const;
    std::int32_t ClsId() const;   // [CLS] or <s>
    std::int32_t SepId() const;   // [SEP] or </s>
    std::int32_t MaskId() const;  // [MASK] or <mask>
    std::size_t HiddenSize() const;
    std::size_t VocabularySize() const;
    std::size_t MaxPositions() const;  // the longest sequence, special tokens included

    // The last layer's hidden states of one sequence (special tokens as the caller put them),
    // row-major, ids.size() x HiddenSize(). Runs on the calling thread (single-threaded BLAS);
    // any number of threads may call it at once on one model (weights shared, read-only).
    // Throws ModelError for a sequence longer than MaxPositions() or an id outside the
    // vocabulary.
    std::vector<float> HiddenStates(std::span<const std::int32_t> ids) const;
    // The same with the rows `blendedRows` read as partly masked: their word embedding is
    // `wordShare` of the piece's own and the rest the mask's (a word the model still sees but
    // does not take for granted).
    std::vector<float> HiddenStates(std::span<const std::int32_t> ids,
                                    std::span<const std::size_t> blendedRows,
                                    float wordShare) const;
    // HiddenStates of each sequence, computed together: the weights are read once for the
    // whole batch, so a few sequences at a time cost less than one by one. Same threading.
    std::vector<std::vector<float>> HiddenStatesOfBatch(
        std::span<const std::vector<std::int32_t>> sequences) const;
    // The masked-LM head's logits at one position (its transform, then the decoder and bias),
    // for `vocabularyIds` only, in their order; every id of the vocabulary when empty.
    std::vector<float> MaskedLmLogits(std::span<const float> hidden,
                                      std::span<const std::int32_t> vocabularyIds = {}) const;
    // The input word embedding of one vocabulary id (HiddenSize() floats).
    std::span<const float> WordEmbedding(std::int32_t id) const;

private:
    MaskedLanguageModel(std::unique_ptr<ModelTokenizer> tokenizer,
                        std::unique_ptr<EncoderWeights> weights);

    std::unique_ptr<ModelTokenizer> tokenizer_;
    std::unique_ptr<EncoderWeights> weights_;
};

}  // namespace pf
