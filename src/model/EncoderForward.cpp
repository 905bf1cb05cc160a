/*
 * Turns piece ids into hidden states, and a hidden state into vocabulary logits. The embeddings
 * are summed into one row-major array x, which the layers then update in place, with scratch
 * arrays for what lies between. Sequences of a batch lie end to end without padding, and a list of
 * start rows lets attention keep them apart; the other steps treat a row alone. The head runs
 * separately, on one row's state given by the caller.
 */
#include "model/EncoderForward.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "model/ActivationMath.h"
#include "model/ModelError.h"

namespace pf {

namespace {

// rows x Out = x (rows x In) W^T + b: the bias is laid down first and the product added to it.
void ApplyLinear(const LinearWeights& linear, const float* x, std::size_t rows, float* y) {
    for (std::size_t r = 0; r < rows; ++r) {
        std::copy(linear.Bias, linear.Bias + linear.Out, y + r * linear.Out);
    }
    // W is stored Out x In, hence the transpose, and the beta of 1 keeps the bias already in y. x
    // and y must be different arrays, since y is overwritten before x is read.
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
        // A positive epsilon under the root keeps the scale finite for a row of equal values,
        // which comes out as Beta.
        const float scale = 1.0f / std::sqrt(squares / static_cast<float>(width) + epsilon);
        for (std::size_t i = 0; i < width; ++i) {
            row[i] = (row[i] - mean) * scale * norm.Gamma[i] + norm.Beta[i];
        }
    }
}

void SoftmaxRows(float* x, std::size_t rows, std::size_t width) {
    for (std::size_t r = 0; r < rows; ++r) {
        float* row = x + r * width;
        // With the largest value taken off, no exponent is above 0, so the exponentials cannot
        // overflow and the sum stays near 1 or above. The result is unchanged: 1000 and 1000
        // become 0 and 0, then 1 and 1, then 0.5 and 0.5.
        const float top = *std::max_element(row, row + width);
        for (std::size_t i = 0; i < width; ++i) {
            row[i] -= top;
        }
        ExpInPlace(row, width);
        float sum = 0;
        for (std::size_t i = 0; i < width; ++i) {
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

// The activations of one pass over sequences of `rows` pieces in all, allocated once.
struct Activations {
    // The scores hold one head of one sequence at a time, so the square of the longest length is
    // enough; the other arrays have a row for each piece of the batch.
    Activations(std::size_t rows, std::size_t longest, const ModelConfig& c)
        : query(rows * c.HiddenSize),
          key(rows * c.HiddenSize),
          value(rows * c.HiddenSize),
          context(rows * c.HiddenSize),
          projected(rows * c.HiddenSize),
          intermediate(rows * c.IntermediateSize),
          scores(longest * longest) {}
    std::vector<float> query, key, value, context, projected, intermediate, scores;
};

// Multi-head self-attention of x into a.context, each sequence on its own rows: per head,
// softmax(Q K^T / sqrt(d)) V on the head's columns of Q, K and V, read in place with the row
// stride of the whole hidden state.
void SelfAttention(const EncoderLayerWeights& layer, const ModelConfig& c, const float* x,
                   std::span<const std::size_t> starts, Activations& a) {
    const std::size_t rows = starts.back();
    ApplyLinear(layer.Query, x, rows, a.query.data());
    ApplyLinear(layer.Key, x, rows, a.key.data());
    ApplyLinear(layer.Value, x, rows, a.value.data());
    const std::size_t headSize = c.HiddenSize / c.HeadCount;
    const float scale = 1.0f / std::sqrt(static_cast<float>(headSize));
    const int d = static_cast<int>(headSize);
    const int stride = static_cast<int>(c.HiddenSize);
    for (std::size_t s = 0; s + 1 < starts.size(); ++s) {
        const std::size_t length = starts[s + 1] - starts[s];
        const int n = static_cast<int>(length);
        const std::size_t first = starts[s] * c.HiddenSize;
        for (std::size_t head = 0; head < c.HeadCount; ++head) {
            // Where this head's columns begin in the sequence's first row. With a hidden size of
            // 768 and 12 heads a head has 64 columns, so head 2 of a sequence starting at row 10
            // begins at 10 * 768 + 2 * 64 = 7808.
            const std::size_t at = first + head * headSize;
            // The division by sqrt(d) goes in as the product's factor, and the beta of 0
            // overwrites what the head before left in scores. Only this sequence's rows take part,
            // so no piece attends to another sequence.
            cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, n, n, d, scale,
                        a.query.data() + at, stride, a.key.data() + at, stride, 0.0f,
                        a.scores.data(), n);
            SoftmaxRows(a.scores.data(), length, length);
            // Fills this head's d columns of context and no others, so the hidden size has to be a
            // multiple of the head count for the heads to fill the whole row.
            cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, n, d, n, 1.0f, a.scores.data(),
                        n, a.value.data() + at, stride, 0.0f, a.context.data() + at, stride);
        }
    }
}

// The embeddings of one sequence's pieces (token type 0), into `rows`.
void Embed(const EncoderWeights& weights, std::span<const std::int32_t> ids, float* rows) {
    const ModelConfig& c = weights.Config;
    const std::size_t hidden = c.HiddenSize;
    // Row r takes position r, counted from 0 in each sequence, so it is the length that has to be
    // bounded.
    if (ids.size() > c.MaxPositions) {
        throw ModelError("a sequence of " + std::to_string(ids.size()) +
                         " pieces is longer than the model's " + std::to_string(c.MaxPositions));
    }
    for (std::size_t r = 0; r < ids.size(); ++r) {
        if (ids[r] < 0 || static_cast<std::size_t>(ids[r]) >= c.VocabularySize) {
            throw ModelError("the piece id " + std::to_string(ids[r]) +
                             " is outside the vocabulary");
        }
        const float* word = weights.WordEmbeddings + static_cast<std::size_t>(ids[r]) * hidden;
        const float* position = weights.PositionEmbeddings + r * hidden;
        float* row = rows + r * hidden;
        for (std::size_t i = 0; i < hidden; ++i) {
            row[i] = word[i] + position[i];
        }
        // Type 0 is the table's first row, so the table's start serves as it is. The pointer is
        // null for a model without such a table.
        if (weights.TokenTypeEmbeddings != nullptr) {
            AddInto(row, weights.TokenTypeEmbeddings, hidden);
        }
    }
}

// The rows `blended` names with their word embedding part the piece's own, part the mask's.
void BlendWithMask(const EncoderWeights& weights, std::span<const std::int32_t> ids,
                   const BlendedRows& blended, float* rows) {
    const std::size_t hidden = weights.Config.HiddenSize;
    const float* mask = weights.WordEmbeddings + static_cast<std::size_t>(blended.maskId) * hidden;
    const float share = blended.wordShare;
    for (const std::size_t r : blended.rows) {
        // Embed has to run first, as it checks the ids used below; the row numbers are checked
        // here.
        if (r >= ids.size()) {
            throw ModelError("a blended row lies past the sequence's end");
        }
        const float* word = weights.WordEmbeddings + static_cast<std::size_t>(ids[r]) * hidden;
        float* row = rows + r * hidden;
        for (std::size_t i = 0; i < hidden; ++i) {
            // The row already holds the word's full embedding, so only the difference is added:
            // with a share of 0.25, -0.75 of the word and 0.75 of the mask leave 0.25 and 0.75.
            // That works only on the plain sum of embeddings, so it has to come before the layer
            // norm.
            row[i] += (share - 1.0F) * word[i] + (1.0F - share) * mask[i];
        }
    }
}

// The encoder over sequences whose rows lie one after the other in x, sequence s on rows
// [starts[s], starts[s + 1]): the linear layers run on all rows at once, so each weight
// matrix is read once for the whole batch.
void RunLayers(const EncoderWeights& weights, std::span<const std::size_t> starts,
               std::size_t longest, float* x) {
    const ModelConfig& c = weights.Config;
    const std::size_t rows = starts.back();
    const std::size_t hidden = c.HiddenSize;
    LayerNorm(weights.EmbeddingNorm, c.LayerNormEpsilon, x, rows, hidden);
    Activations a(rows, longest, c);
    for (const EncoderLayerWeights& layer : weights.Layers) {
        // Attention reads x and writes to a.context, so x still holds the layer's input for the
        // addition below. The norm follows the sum, as in BERT's layers.
        SelfAttention(layer, c, x, starts, a);
        ApplyLinear(layer.AttentionOutput, a.context.data(), rows, a.projected.data());
        AddInto(x, a.projected.data(), rows * hidden);
        LayerNorm(layer.AttentionNorm, c.LayerNormEpsilon, x, rows, hidden);

        // The second half adds onto x in the same way. a.projected can be used again, as its first
        // content is already in x.
        ApplyLinear(layer.Intermediate, x, rows, a.intermediate.data());
        GeluInPlace(a.intermediate.data(), a.intermediate.size());
        ApplyLinear(layer.Output, a.intermediate.data(), rows, a.projected.data());
        AddInto(x, a.projected.data(), rows * hidden);
        LayerNorm(layer.OutputNorm, c.LayerNormEpsilon, x, rows, hidden);
    }
}

}  // namespace

void UseSingleThreadedBlas() {
    // The setting holds for the whole process, so one call is enough, and call_once lets several
    // threads arrive here together.
    static std::once_flag once;
    std::call_once(once, [] { openblas_set_num_threads(1); });
}

std::vector<float> EncodeSequence(const EncoderWeights& weights, std::span<const std::int32_t> ids,
                                  const BlendedRows& blended) {
    std::vector<float> x(ids.size() * weights.Config.HiddenSize);
    Embed(weights, ids, x.data());
    BlendWithMask(weights, ids, blended, x.data());
    if (!ids.empty()) {
        const std::size_t starts[] = {0, ids.size()};
        RunLayers(weights, starts, ids.size(), x.data());
    }
    return x;
}

std::vector<std::vector<float>> EncodeSequences(
    const EncoderWeights& weights, std::span<const std::vector<std::int32_t>> sequences) {
    const std::size_t hidden = weights.Config.HiddenSize;
    // One entry more than there are sequences, the last being the total of rows: lengths 3, 0 and
    // 2 give 0, 3, 3, 5 and a longest of 3.
    std::vector<std::size_t> starts{0};
    std::size_t longest = 0;
    for (const auto& ids : sequences) {
        starts.push_back(starts.back() + ids.size());
        longest = std::max(longest, ids.size());
    }
    std::vector<float> x(starts.back() * hidden);
    for (std::size_t s = 0; s < sequences.size(); ++s) {
        Embed(weights, sequences[s], x.data() + starts[s] * hidden);
    }
    if (starts.back() > 0) {
        RunLayers(weights, starts, longest, x.data());
    }
    std::vector<std::vector<float>> states;
    for (std::size_t s = 0; s < sequences.size(); ++s) {
        // An empty sequence yields an empty array, so states[s] answers to sequences[s].
        states.emplace_back(x.begin() + static_cast<std::ptrdiff_t>(starts[s] * hidden),
                            x.begin() + static_cast<std::ptrdiff_t>(starts[s + 1] * hidden));
    }
    return states;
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
    GeluInPlace(transformed.data(), transformed.size());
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
    // For a few ids, one dot product each replaces the product with the whole matrix. The logits
    // come in the order of the ids, a repeated id giving its logit again.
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
