#pragma once

// The tokenizer a model ships, of whichever kind: BERT's WordPiece or RoBERTa's byte-level BPE.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/MaskedLanguageModel.h"

namespace pf {

class ModelTokenizer {
public:
    virtual ~ModelTokenizer() = default;

    // The tokenizer of the model in `folder`, from tokenizer.json when it is there, else from
    // vocab.txt (WordPiece) or vocab.json and merges.txt (BPE) with tokenizer_config.json.
    // Throws ModelError naming the file and what is wrong.
    static std::unique_ptr<ModelTokenizer> Load(const std::filesystem::path& folder);

    // The text's pieces with the bytes each came from, special tokens' texts read as those
    // tokens, none added. Never throws on any bytes.
    virtual std::vector<TokenPiece> Tokenize(std::string_view text) const = 0;
    // The piece as the vocabulary spells it ("##ing", "Ġthe"); empty outside the vocabulary.
    virtual std::string_view PieceText(std::int32_t id) const = 0;
    // The piece as text, as the tokenizer's decoder shows one piece alone ("ing", " the").
    virtual std::string DecodePiece(std::int32_t id) const = 0;
    virtual std::size_t VocabularySize() const = 0;
    virtual std::int32_t ClsId() const = 0;
    virtual std::int32_t SepId() const = 0;
    virtual std::int32_t MaskId() const = 0;
};

}  // namespace pf
