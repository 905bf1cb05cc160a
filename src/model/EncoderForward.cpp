#include "model/EncoderForward.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "model/ModelError.h"

namespace pf {

namespace {

// rows x Out = x (rows x In) W^T + b: the bias is laid down first and the product added to it.
void ApplyLinear(const LinearWeights& linear, const float* x, std::size_t rows, float* y) {
    for (std::size_t r = 0; r < rows; ++r) {
        std::copy(linear.Bias, linear.Bias + linear.Out, y + r * linear.Out);
    }
    cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, static_cast<int>(rows),
                static_cast<int>(linear.Out), static_cast<int>(linear.In), 1.0f, x,
                static_cast<int>(linear.In), linear.Weight, static_cast<int>(linear.In), 1.0f, y,
                static_cast<int>(linear.Out));
}

// Each row normalised to mean 0 and variance 1, then scaled and shifted.
void LayerNorm(const LayerNormWeights& norm, float epsilon, float* x, std::size_t rows,
               std::size_t width) {
    for (std::size_t r = 0; r < rows; ++r) {
        float* row = x + r * width;
        float sum = 0;
        for (std::size_t i = 0; i < width; ++i) {
            sum += row[i];
        }
        const float mean = sum / static_cast<float>(width);
        float squares = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const float centred = row[i] - mean;
            squares += centred * centred;
        }
        const float scale = 1.0f / std::sqrt(squares / static_cast<float>(width) + epsilon);
        for (std::size_t i = 0; i < width; ++i) {
            row[i] = (row[i] - mean) * scale * norm.Gamma[i] + norm.Beta[i];
        }
    }
}

// GELU in its exact form, x * Phi(x), as the checkpoints were trained with.
void Gelu(float* x, std::size_t count) {
    constexpr float kInverseSqrt2 = 0.70710678118654752f;
    for (std::size_t i = 0; i < count; ++i) {
        x[i] = 0.5f * x[i] * (1.0f + std::erf(x[i] * kInverseSqrt2));
    }
}

void SoftmaxRows(float* x, std::size_t rows, std::size_t width) {
    for (std::size_t r = 0; r < rows; ++r) {
        float* row = x + r * width;
        const float top = *std::max_element(row, row + width);
        float sum = 0;
        for (std::size_t i = 0; i < width; ++i) {
            row[i] = std::exp(row[i] - top);
            sum += row[i];
        }
        const float inverse = 1.0f / sum;
        for (std::size_t i = 0; i < width; ++i) {
            row[i] *= inverse;
        }
    }
}

void AddInto(float* x, const float* y, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        x[i] += y[i];
    }
}

// The activations of one pass, allocated once for its length.
struct Activations {
    Activations(std::size_t rows, const ModelConfig& c)
        : query(rows * c.HiddenSize),
          key(rows * c.HiddenSize),
          value(rows * c.HiddenSize),
          context(rows * c.HiddenSize),
          projected(rows * c.HiddenSize),
          intermediate(rows * c.IntermediateSize),
          scores(rows * rows) {}
    std::vector<float> query, key, value, context, projected, intermediate, scores;
};

// Multi-head self-attention of x into a.context: per head, softmax(Q K^T / sqrt(d)) V on the
// head's columns of Q, K and V, read in place with the row stride of the whole hidden state.
void SelfAttention(const EncoderLayerWeights& layer, const ModelConfig& c, const float* x,
                   std::size_t rows, Activations& a) {
    ApplyLinear(layer.Query, x, rows, a.query.data());
    ApplyLinear(layer.Key, x, rows, a.key.data());
    ApplyLinear(layer.Value, x, rows, a.value.data());
    const std::size_t headSize = c.HiddenSize / c.HeadCount;
    const float scale = 1.0f / std::sqrt(static_cast<float>(headSize));
    const int n = static_cast<int>(rows);
    const int d = static_cast<int>(headSize);
    const int stride = static_cast<int>(c.HiddenSize);
    for (std::size_t head = 0; head < c.HeadCount; ++head) {
        const std::size_t column = head * headSize;
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, n, n, d, scale,
                    a.query.data() + column, stride, a.key.data() + column, stride, 0.0f,
                    a.scores.data(), n);
        SoftmaxRows(a.scores.data(), rows, rows);
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, n, d, n, 1.0f, a.scores.data(), n,
                    a.value.data() + column, stride, 0.0f, a.context.data() + column, stride);
    }
}

}  // namespace

void UseSingleThreadedBlas() {
    static std::once_flag once;
    std::call_once(once, [] { openblas_set_num_threads(1); });
}

std::vector<float> EncodeSequence(const EncoderWeights& weights, std::span<const std::int32_t> ids,
                                  const BlendedRows& blended) {
    const ModelConfig& c = weights.Config;
    const std::size_t rows = ids.size();
    const std::size_t hidden = c.HiddenSize;
    if (rows > c.MaxPositions) {
        throw ModelError("a sequence of " + std::to_string(rows) +
                         " pieces is longer than the model's " + std::to_string(c.MaxPositions));
    }
    std::vector<float> x(rows * hidden);
    for (std::size_t r = 0; r < rows; ++r) {
        if (ids[r] < 0 || static_cast<std::size_t>(ids[r]) >= c.VocabularySize) {
            throw ModelError("the piece id " + std::to_string(ids[r]) +
                             " is outside the vocabulary");
        }
        const float* word = weights.WordEmbeddings + static_cast<std::size_t>(ids[r]) * hidden;
        const float* position = weights.PositionEmbeddings + r * hidden;
        float* row = x.data() + r * hidden;
        for (std::size_t i = 0; i < hidden; ++i) {
            row[i] = word[i] + position[i];
        }
        if (weights.TokenTypeEmbeddings != nullptr) {
            AddInto(row, weights.TokenTypeEmbeddings, hidden);
        }
    }
    if (!blended.rows.empty()) {
        const float* mask =
            weights.WordEmbeddings + static_cast<std::size_t>(blended.maskId) * hidden;
        const float share = blended.wordShare;
        for (const std::size_t r : blended.rows) {
            if (r >= rows) {
                throw ModelError("a blended row lies past the sequence's end");
            }
            const float* word = weights.WordEmbeddings + static_cast<std::size_t>(ids[r]) * hidden;
            float* row = x.data() + r * hidden;
            for (std::size_t i = 0; i < hidden; ++i) {
                row[i] += (share - 1.0F) * word[i] + (1.0F - share) * mask[i];
            }
        }
    }
    if (rows == 0) {
        return x;
    }
    LayerNorm(weights.EmbeddingNorm, c.LayerNormEpsilon, x.data(), rows, hidden);

    Activations a(rows, c);
    for (const EncoderLayerWeights& layer : weights.Layers) {
        SelfAttention(layer, c, x.data(), rows, a);
        ApplyLinear(layer.AttentionOutput, a.context.data(), rows, a.projected.data());
        AddInto(x.data(), a.projected.data(), rows * hidden);
        LayerNorm(layer.AttentionNorm, c.LayerNormEpsilon, x.data(), rows, hidden);

        ApplyLinear(layer.Intermediate, x.data(), rows, a.intermediate.data());
        Gelu(a.intermediate.data(), a.intermediate.size());
        ApplyLinear(layer.Output, a.intermediate.data(), rows, a.projected.data());
        AddInto(x.data(), a.projected.data(), rows * hidden);
        LayerNorm(layer.OutputNorm, c.LayerNormEpsilon, x.data(), rows, hidden);
    }
    return x;
}

std::vector<float> MaskedLmHead(const EncoderWeights& weights, std::span<const float> hidden,
                                std::span<const std::int32_t> vocabularyIds) {
    const ModelConfig& c = weights.Config;
    if (hidden.size() != c.HiddenSize) {
        throw ModelError("a hidden state of " + std::to_string(hidden.size()) +
                         " floats, not the model's " + std::to_string(c.HiddenSize));
    }
    std::vector<float> transformed(c.HiddenSize);
    ApplyLinear(weights.HeadTransform, hidden.data(), 1, transformed.data());
    Gelu(transformed.data(), transformed.size());
    LayerNorm(weights.HeadNorm, c.LayerNormEpsilon, transformed.data(), 1, c.HiddenSize);

    const int width = static_cast<int>(c.HiddenSize);
    if (vocabularyIds.empty()) {
        std::vector<float> logits(weights.DecoderBias, weights.DecoderBias + c.VocabularySize);
        cblas_sgemv(CblasRowMajor, CblasNoTrans, static_cast<int>(c.VocabularySize), width, 1.0f,
                    weights.Decoder, width, transformed.data(), 1, 1.0f, logits.data(), 1);
        return logits;
    }
    std::vector<float> logits;
    logits.reserve(vocabularyIds.size());
    for (const std::int32_t id : vocabularyIds) {
        if (id < 0 || static_cast<std::size_t>(id) >= c.VocabularySize) {
            throw ModelError("the piece id " + std::to_string(id) + " is outside the vocabulary");
        }
        const auto row = static_cast<std::size_t>(id);
        logits.push_back(weights.DecoderBias[row] + cblas_sdot(width,
                                                               weights.Decoder + row * c.HiddenSize,
                                                               1, transformed.data(), 1));
    }
    return logits;
}

}  // namespace pf
