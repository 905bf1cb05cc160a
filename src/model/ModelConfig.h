#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace pf {

// The encoder families this program runs: BERT's, RoBERTa's (BERT's layers under other names,
// positions counted from after the padding id) and DistilBERT's (no token types, its layer
// norm's epsilon fixed).
enum class EncoderFamily { Bert, Roberta, DistilBert };

// What config.json says of the model's shape.
struct ModelConfig {
    EncoderFamily Family = EncoderFamily::Bert;
    std::string ModelType;  // as config.json spells it
    std::size_t LayerCount = 0;
    std::size_t HeadCount = 0;
    std::size_t HiddenSize = 0;
    std::size_t IntermediateSize = 0;
    std::size_t VocabularySize = 0;
    std::size_t MaxPositions = 0;       // the longest sequence
    std::size_t PositionTableSize = 0;  // rows of the position embeddings
    std::size_t PositionOffset = 0;     // the row of a sequence's first position
    std::size_t TokenTypeCount = 0;     // 0: the model has no token type embeddings
    float LayerNormEpsilon = 1e-12f;
};

// Reads a config.json's text; `label` names the file in the ModelError thrown for a file that
// is not JSON, lacks a size, or describes a model this program does not run.
ModelConfig ParseModelConfig(std::string_view text, std::string_view label);
ModelConfig ReadModelConfig(const std::filesystem::path& path);

}  // namespace pf
