#pragma once

// The encoder's forward pass over one sequence and the masked-LM head, on the calling thread.
// The matrix products are OpenBLAS's; the rest (embeddings, softmax, layer norm, GELU) is here.

#include <cstdint>
#include <span>
#include <vector>

#include "model/EncoderWeights.h"

namespace pf {

// Makes OpenBLAS run each product on the thread that calls it. Called once before the first
// pass; the program's own workers give the parallelism.
void UseSingleThreadedBlas();

// Rows whose word embedding is blended with the mask's: `wordShare` of the piece's own.
struct BlendedRows {
    std::span<const std::size_t> rows;
    std::int32_t maskId = 0;
    float wordShare = 1.0F;
};

// The last layer's hidden states, ids.size() x HiddenSize, row-major. The ids are checked.
std::vector<float> EncodeSequence(const EncoderWeights& weights, std::span<const std::int32_t> ids,
                                  const BlendedRows& blended = {});

// The same for several sequences at once, each sequence's states in its own array: the weights
// are read once for all of them, which makes a batch cheaper than its sequences one by one.
std::vector<std::vector<float>> EncodeSequences(
    const EncoderWeights& weights, std::span<const std::vector<std::int32_t>> sequences);

// The head's logits for the given vocabulary ids (all of them when empty) at one position.
std::vector<float> MaskedLmHead(const EncoderWeights& weights, std::span<const float> hidden,
                                std::span<const std::int32_t> vocabularyIds);

}  // namespace pf
