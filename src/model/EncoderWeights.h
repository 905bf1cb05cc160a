#pragma once

// The encoder's tensors, found by the names the checkpoint gives them and checked against
// config.json's sizes. F32 tensors are read in place from the memory map; F16 and BF16 ones
// are converted to F32 once, here.

#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/ModelConfig.h"
#include "model/Safetensors.h"

namespace pf {

// y = x W^T + b, W as nn.Linear keeps it: Out rows of In floats.
struct LinearWeights {
    const float* Weight = nullptr;
    const float* Bias = nullptr;
    std::size_t Out = 0;
    std::size_t In = 0;
};

struct LayerNormWeights {
    const float* Gamma = nullptr;
    const float* Beta = nullptr;
};

struct EncoderLayerWeights {
    LinearWeights Query, Key, Value, AttentionOutput;
    LayerNormWeights AttentionNorm;
    LinearWeights Intermediate, Output;
    LayerNormWeights OutputNorm;
};

struct EncoderWeights {
    ModelConfig Config;
    const float* WordEmbeddings = nullptr;  // VocabularySize x HiddenSize
    const float* PositionEmbeddings =
        nullptr;  // MaxPositions x HiddenSize, from a sequence's first position
    const float* TokenTypeEmbeddings = nullptr;  // the first row is token type 0; null for none
    LayerNormWeights EmbeddingNorm;
    std::vector<EncoderLayerWeights> Layers;
    LinearWeights HeadTransform;  // the masked-LM head: dense, GELU, layer norm,
    LayerNormWeights HeadNorm;
    const float* Decoder = nullptr;  // then VocabularySize x HiddenSize (often the word embeddings)
    const float* DecoderBias = nullptr;

    // Reads the tensors the configuration asks for from a safetensors file. Throws ModelError
    // naming the file and the tensor missing, of another shape or of a dtype not read here.
    static std::unique_ptr<EncoderWeights> Load(const ModelConfig& config,
                                                const std::filesystem::path& safetensors);

private:
    std::unique_ptr<SafetensorsFile> file_;
    std::deque<std::vector<float>> converted_;  // F16, BF16 and unaligned F32 tensors

    friend class EncoderWeightsLoader;
};

}  // namespace pf
