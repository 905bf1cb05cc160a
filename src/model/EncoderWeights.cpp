/*
 * Reads a checkpoint's tensors and fills an EncoderWeights with pointers to F32 arrays for the
 * forward pass. The model family picks the tensor names; a tensor is then looked up, held against
 * the shape the configuration gives, and used where it lies or converted into an array the weights
 * own. The result therefore has to outlive the pointers taken from it. A required tensor that is
 * missing or misshapen ends the load with a ModelError.
 */
#include "model/EncoderWeights.h"

#include <cstdint>
#include <cstring>

#include "model/ModelError.h"

namespace pf {

namespace {

float HalfToFloat(std::uint16_t half) {
    const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000) << 16;
    std::uint32_t exponent = (half >> 10) & 0x1F;
    std::uint32_t mantissa = half & 0x3FF;
    std::uint32_t bits = 0;
    if (exponent == 0x1F) {
        bits = sign | 0x7F800000 | (mantissa << 13);  // infinity or NaN
    } else if (exponent != 0) {
        // The exponent's bias goes from 15 to 127, hence 112, and the mantissa from 10 bits to 23,
        // hence 13: 0x3E00 has exponent 15 and mantissa 0x200, giving 0x3FC00000, which is 1.5.
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    } else if (mantissa != 0) {
        // A subnormal half is a normal float: shift the mantissa up to its leading one.
        exponent = 113;
        // The smallest half, mantissa 1, shifts ten times while the exponent falls from 113 to
        // 103, which is 2^-24. The leading one is then masked off, since a normal float leaves it
        // implied.
        while ((mantissa & 0x400) == 0) {
            mantissa <<= 1;
            --exponent;
        }
        bits = sign | (exponent << 23) | ((mantissa & 0x3FF) << 13);
    } else {
        bits = sign;
    }
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float BrainToFloat(std::uint16_t brain) {
    // A BF16 is the upper half of a float's bits, so the shift is the whole conversion: 0x3F80
    // becomes 0x3F800000, which is 1.0.
    const std::uint32_t bits = static_cast<std::uint32_t>(brain) << 16;
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string ShapeText(const std::vector<std::size_t>& shape) {
    std::string text = "[";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        text += (i > 0 ? ", " : "") + std::to_string(shape[i]);
    }
    return text + "]";
}

}  // namespace

// Finds tensors under the checkpoint's own names and turns them into F32 arrays.
class EncoderWeightsLoader {
public:
    explicit EncoderWeightsLoader(EncoderWeights& weights) : weights_(weights) {}

    const TensorInfo* Find(const std::string& name) const { return weights_.file_->Find(name); }

    // The pointer returned leads into the file's bytes or into an array kept in converted_, so it
    // is good only as long as weights_ holds both.
    const float* Floats(const std::string& name, std::vector<std::size_t> shape) {
        const TensorInfo* tensor = Find(name);
        if (tensor == nullptr) {
            Fail("has no tensor \"" + name + "\"");
        }
        if (tensor->shape != shape) {
            Fail("the tensor \"" + name + "\" has the shape " + ShapeText(tensor->shape) +
                 ", not the " + ShapeText(shape) + " config.json gives");
        }
        const std::size_t count = tensor->ElementCount();
        const std::byte* bytes = tensor->bytes.data();
        // A float pointer needs an address that is a multiple of float's alignment; F32 data lying
        // elsewhere is copied element by element below.
        if (tensor->type == TensorType::F32 &&
            reinterpret_cast<std::uintptr_t>(bytes) % alignof(float) == 0) {
            return reinterpret_cast<const float*>(bytes);
        }
        std::vector<float>& floats = weights_.converted_.emplace_back(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (tensor->type == TensorType::F32) {
                std::memcpy(&floats[i], bytes + 4 * i, 4);
                continue;
            }
            std::uint16_t unit = 0;
            std::memcpy(&unit, bytes + 2 * i, 2);
            if (tensor->type == TensorType::F16) {
                floats[i] = HalfToFloat(unit);
            } else if (tensor->type == TensorType::BF16) {
                floats[i] = BrainToFloat(unit);
            } else {
                Fail("the tensor \"" + name + "\" is of the dtype " +
                     std::string(TensorTypeName(tensor->type)) + ", not F32, F16 or BF16");
            }
        }
        return floats.data();
    }

    // The weight is expected as out x in, the layout ApplyLinear's product counts on.
    LinearWeights Linear(const std::string& name, std::size_t out, std::size_t in) {
        return {Floats(name + ".weight", {out, in}), Floats(name + ".bias", {out}), out, in};
    }

    // Older checkpoints name a layer norm's weights gamma and beta.
    LayerNormWeights Norm(const std::string& name) {
        const std::size_t hidden = weights_.Config.HiddenSize;
        // The old names are used only if the new one is absent and the old one is there; with
        // neither, the error names the usual ".weight".
        if (Find(name + ".weight") == nullptr && Find(name + ".gamma") != nullptr) {
            return {Floats(name + ".gamma", {hidden}), Floats(name + ".beta", {hidden})};
        }
        return {Floats(name + ".weight", {hidden}), Floats(name + ".bias", {hidden})};
    }

    // The decoder's own weights, or the word embeddings it is tied to.
    const float* Decoder(const std::string& name) {
        const ModelConfig& config = weights_.Config;
        // A tied decoder has the word embeddings' shape, vocabulary x hidden, so their pointer can
        // stand in for it. WordEmbeddings has to be set before this is called, or the decoder
        // would get whatever the pointer held earlier.
        if (Find(name) == nullptr) {
            return weights_.WordEmbeddings;
        }
        return Floats(name, {config.VocabularySize, config.HiddenSize});
    }

    // BERT and RoBERTa: the same layers under the checkpoint's own prefix ("bert.",
    // "roberta.", or none for a bare encoder) and the masked-LM head's own names.
    void LoadBertShaped(const std::string& family, const std::string& head) {
        const ModelConfig& c = weights_.Config;
        // The word embeddings' name decides the prefix for the rest of the encoder; the head's
        // names do not take it.
        const std::string base =
            Find(family + "embeddings.word_embeddings.weight") != nullptr ? family : "";
        weights_.WordEmbeddings =
            Floats(base + "embeddings.word_embeddings.weight", {c.VocabularySize, c.HiddenSize});
        // The whole table's shape is checked, then the pointer moves past the rows before position
        // 0, so that Embed can count from 0. An offset of 2 with a hidden size of 768 skips 1536
        // floats.
        weights_.PositionEmbeddings = Floats(base + "embeddings.position_embeddings.weight",
                                             {c.PositionTableSize, c.HiddenSize}) +
                                      c.PositionOffset * c.HiddenSize;
        weights_.TokenTypeEmbeddings = Floats(base + "embeddings.token_type_embeddings.weight",
                                              {c.TokenTypeCount, c.HiddenSize});
        weights_.EmbeddingNorm = Norm(base + "embeddings.LayerNorm");
        for (std::size_t i = 0; i < c.LayerCount; ++i) {
            const std::string layer = base + "encoder.layer." + std::to_string(i) + ".";
            EncoderLayerWeights& w = weights_.Layers.emplace_back();
            w.Query = Linear(layer + "attention.self.query", c.HiddenSize, c.HiddenSize);
            w.Key = Linear(layer + "attention.self.key", c.HiddenSize, c.HiddenSize);
            w.Value = Linear(layer + "attention.self.value", c.HiddenSize, c.HiddenSize);
            w.AttentionOutput =
                Linear(layer + "attention.output.dense", c.HiddenSize, c.HiddenSize);
            w.AttentionNorm = Norm(layer + "attention.output.LayerNorm");
            w.Intermediate = Linear(layer + "intermediate.dense", c.IntermediateSize, c.HiddenSize);
            w.Output = Linear(layer + "output.dense", c.HiddenSize, c.IntermediateSize);
            w.OutputNorm = Norm(layer + "output.LayerNorm");
        }
        // The head has the same two parts in both families, a linear layer and a norm; only the
        // names differ, so either branch fills the same fields.
        if (head == "cls.predictions.") {
            weights_.HeadTransform = Linear(head + "transform.dense", c.HiddenSize, c.HiddenSize);
            weights_.HeadNorm = Norm(head + "transform.LayerNorm");
        } else {
            weights_.HeadTransform = Linear(head + "dense", c.HiddenSize, c.HiddenSize);
            weights_.HeadNorm = Norm(head + "layer_norm");
        }
        weights_.Decoder = Decoder(head + "decoder.weight");
        weights_.DecoderBias = Floats(head + "bias", {c.VocabularySize});
    }

    // Fills the same fields from DistilBERT's names, except the token type embeddings: that
    // pointer is left alone, and Embed skips the step when it is null. Positions start at the
    // table's first row, and the encoder's names must carry the "distilbert." prefix.
    void LoadDistilBert() {
        const ModelConfig& c = weights_.Config;
        weights_.WordEmbeddings = Floats("distilbert.embeddings.word_embeddings.weight",
                                         {c.VocabularySize, c.HiddenSize});
        weights_.PositionEmbeddings = Floats("distilbert.embeddings.position_embeddings.weight",
                                             {c.PositionTableSize, c.HiddenSize});
        weights_.EmbeddingNorm = Norm("distilbert.embeddings.LayerNorm");
        for (std::size_t i = 0; i < c.LayerCount; ++i) {
            const std::string layer = "distilbert.transformer.layer." + std::to_string(i) + ".";
            EncoderLayerWeights& w = weights_.Layers.emplace_back();
            w.Query = Linear(layer + "attention.q_lin", c.HiddenSize, c.HiddenSize);
            w.Key = Linear(layer + "attention.k_lin", c.HiddenSize, c.HiddenSize);
            w.Value = Linear(layer + "attention.v_lin", c.HiddenSize, c.HiddenSize);
            w.AttentionOutput = Linear(layer + "attention.out_lin", c.HiddenSize, c.HiddenSize);
            w.AttentionNorm = Norm(layer + "sa_layer_norm");
            w.Intermediate = Linear(layer + "ffn.lin1", c.IntermediateSize, c.HiddenSize);
            w.Output = Linear(layer + "ffn.lin2", c.HiddenSize, c.IntermediateSize);
            w.OutputNorm = Norm(layer + "output_layer_norm");
        }
        weights_.HeadTransform = Linear("vocab_transform", c.HiddenSize, c.HiddenSize);
        weights_.HeadNorm = Norm("vocab_layer_norm");
        weights_.Decoder = Decoder("vocab_projector.weight");
        weights_.DecoderBias = Floats("vocab_projector.bias", {c.VocabularySize});
    }

private:
    // Puts the file's path before the message, so file_ has to be set when this is called.
    [[noreturn]] void Fail(const std::string& what) const {
        throw ModelError(weights_.file_->Path().string() + ": " + what);
    }

    EncoderWeights& weights_;
};

std::unique_ptr<EncoderWeights> EncoderWeights::Load(const ModelConfig& config,
                                                     const std::filesystem::path& safetensors) {
    auto weights = std::make_unique<EncoderWeights>();
    // Config and file_ are set before the loader is used, since it takes shapes from the one and
    // tensors from the other. If a tensor is refused, the exception destroys the half-filled
    // weights on its way out.
    weights->Config = config;
    weights->file_ = std::make_unique<SafetensorsFile>(safetensors);
    EncoderWeightsLoader loader(*weights);
    switch (config.Family) {
        case EncoderFamily::Bert:
            loader.LoadBertShaped("bert.", "cls.predictions.");
            break;
        case EncoderFamily::Roberta:
            loader.LoadBertShaped("roberta.", "lm_head.");
            break;
        case EncoderFamily::DistilBert:
            loader.LoadDistilBert();
            break;
    }
    return weights;
}

}  // namespace pf
