/*
 * Builds small safetensors files and whole model folders in memory and checks how they are parsed
 * and loaded. The first tests hand hand-written headers straight to ParseSafetensors; the later
 * ones let TinyBert write a complete folder and open it through MaskedLanguageModel, so the
 * tensors pass through config checks, conversion and inference. Safetensors() frames both kinds of
 * file, so the byte layout is kept in one place. Failures are checked by the text of the
 * ModelError as well as its type where the message has to lead the user to the file or tensor.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/EncoderWeights.h"
#include "model/MaskedLanguageModel.h"
#include "model/ModelError.h"
#include "model/Safetensors.h"
#include "support/TempDir.h"

namespace pf {
namespace {

// The span only borrows the string's memory, so the string has to outlive the span and every
// TensorInfo whose bytes point into it.
std::span<const std::byte> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()};
}

// A safetensors file of the header's text and `data` after it.
std::string Safetensors(const std::string& header, const std::string& data) {
    // The file opens with the header's length as eight little-endian bytes. A header of 300 bytes,
    // 0x012C, gives 2C 01 and then six zeros.
    std::string bytes(8, '\0');
    const std::uint64_t length = header.size();
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    return bytes + header + data;
}

// One tensor's header entry. The shape is pasted in as raw JSON text, which lets a test pass "4"
// or "[-4]" as easily as a valid list. The offsets count from the first byte after the header, and
// the end is exclusive.
std::string Tensor(const std::string& dtype, const std::string& shape, std::size_t begin,
                   std::size_t end) {
    return R"({"dtype":")" + dtype + R"(","shape":)" + shape + R"(,"data_offsets":[)" +
           std::to_string(begin) + "," + std::to_string(end) + "]}";
}

TEST(SafetensorsTest, ReadsTensorsInPlace) {
    const std::string data(24, '\x01');
    // The header names "b" before "a", while the parsed list is expected in order of name. The
    // ranges fit the types: four F32 values take bytes 0 to 16, four BF16 values 16 to 24, and the
    // empty tensor none at 24. "__metadata__" is not a tensor, so three remain.
    const std::string file = Safetensors(
        R"({"__metadata__":{"format":"pt"},"b":)" + Tensor("F32", "[2,2]", 0, 16) + R"(,"a":)" +
            Tensor("BF16", "[4]", 16, 24) + R"(,"empty":)" + Tensor("F16", "[0,3]", 24, 24) + "}",
        data);
    const std::vector<TensorInfo> tensors = ParseSafetensors(AsBytes(file), "m.safetensors");
    ASSERT_EQ(tensors.size(), 3u);
    EXPECT_EQ(tensors[0].name, "a");
    EXPECT_EQ(tensors[0].type, TensorType::BF16);
    EXPECT_EQ(tensors[0].ElementCount(), 4u);
    EXPECT_EQ(tensors[1].name, "b");
    EXPECT_EQ(tensors[1].shape, (std::vector<std::size_t>{2, 2}));
    // The data is the file's last 24 bytes and "b" starts at its offset 0. Equal addresses prove
    // that the tensor is a view of the file's buffer rather than a copy.
    EXPECT_EQ(static_cast<const void*>(tensors[1].bytes.data()), file.data() + file.size() - 24);
    EXPECT_EQ(tensors[2].ElementCount(), 0u);
}

// Every damaged or foreign file is a ModelError naming the file and what is wrong.
TEST(SafetensorsTest, DamagedFilesAreErrorsNamingTheFile) {
    const std::string data(16, '\0');
    const std::string good = Tensor("F32", "[4]", 0, 16);
    std::string pastTheEnd = Safetensors(R"({"t":)" + good + "}", data);
    // Overwrites the two low bytes of the length, which makes it 0x7F7F, or 32639, far more than
    // the whole file holds.
    pastTheEnd[0] = '\x7F', pastTheEnd[1] = '\x7F';
    struct Case {
        const char* what;
        std::string bytes;
        // A part of the expected message, enough to show that the intended check refused the file
        // and not an earlier one.
        const char* message;
    };
    // Each case breaks one rule and leaves the rest intact where it can. A length of 2^64 - 1
    // would wrap to 7 if 8 were added to it, and 4294967296 squared is 2^64, which wraps to 0 in
    // 64 bits, so both need checks that do not overflow. The pickle bytes are read as a length
    // too, and theirs is huge because the eighth byte is 5. The shape [3] needs 12 bytes of F32
    // where the range holds 16.
    const std::vector<Case> cases{
        {"empty", "", "truncated"},
        {"shorter than the length", "\x10\0\0", "truncated"},
        {"header length past the end", pastTheEnd, "runs past the end"},
        {"length of 2^64 - 1", std::string(8, '\xFF') + "{}", "runs past the end"},
        {"truncated data", Safetensors(R"({"t":)" + good + "}", data.substr(0, 10)), "truncated"},
        {"bad JSON", Safetensors(R"({"t":{"dtype":"F32",)", data), "not a JSON object"},
        {"JSON array", Safetensors("[1,2]", data), "not a JSON object"},
        {"pickle bytes", std::string("\x80\x02}q\0(X\x05\0\0\0", 12) + data, "past the end"},
        {"entry not an object", Safetensors(R"({"t":[1]})", data), "not described by an object"},
        {"unknown dtype", Safetensors(R"({"t":)" + Tensor("F33", "[4]", 0, 16) + "}", data),
         "unknown dtype"},
        {"no dtype", Safetensors(R"({"t":{"shape":[4],"data_offsets":[0,16]}})", data), "no dtype"},
        {"negative size", Safetensors(R"({"t":)" + Tensor("F32", "[-4]", 0, 16) + "}", data),
         "not a list of sizes"},
        {"shape not a list", Safetensors(R"({"t":)" + Tensor("F32", "4", 0, 16) + "}", data),
         "no shape"},
        {"shape overflow",
         Safetensors(R"({"t":)" + Tensor("F32", "[4294967296,4294967296,16]", 0, 16) + "}", data),
         "too large"},
        {"bytes not the shape's", Safetensors(R"({"t":)" + Tensor("F32", "[3]", 0, 16) + "}", data),
         "not the 3 elements"},
        {"offsets reversed", Safetensors(R"({"t":)" + Tensor("U8", "[0]", 16, 0) + "}", data),
         "not a range"},
        {"offsets outside", Safetensors(R"({"t":)" + Tensor("F32", "[4]", 4, 20) + "}", data),
         "past its end"},
        {"offsets missing", Safetensors(R"({"t":{"dtype":"F32","shape":[4]}})", data),
         "no data_offsets"},
        {"offsets overlapping",
         Safetensors(R"({"t":)" + good + R"(,"u":)" + Tensor("F32", "[2]", 8, 16) + "}", data),
         "overlap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A try block instead of EXPECT_THROW, because the message is examined as well. An
        // exception of another type is not caught here and fails the test.
        try {
            ParseSafetensors(AsBytes(c.bytes), "/models/m/model.safetensors");
            ADD_FAILURE() << "no error";
        } catch (const ModelError& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with("/models/m/model.safetensors: ")) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

// A BERT of hidden size 4, two heads, one layer and a vocabulary of 8 pieces, whose weights are
// multiples of 1/32 that F16 and BF16 hold exactly.
class TinyBert {
public:
    TinyBert() {
        // The row counts repeat the vocabulary size, position count and token type count of the
        // config.json that Write produces; a change to one has to be made in the other.
        Add("bert.embeddings.word_embeddings.weight", {8, 4});
        Add("bert.embeddings.position_embeddings.weight", {8, 4});
        Add("bert.embeddings.token_type_embeddings.weight", {2, 4});
        // This norm's tensors are called gamma and beta, while the other norms use weight and
        // bias, so loading the model exercises both spellings.
        AddNorm("bert.embeddings.LayerNorm", "gamma", "beta");
        const std::string layer = "bert.encoder.layer.0.";
        for (const char* linear : {"attention.self.query", "attention.self.key",
                                   "attention.self.value", "attention.output.dense"}) {
            AddLinear(layer + linear, 4, 4);
        }
        AddNorm(layer + "attention.output.LayerNorm", "weight", "bias");
        // Shapes are given as outputs by inputs: this layer widens 4 values to 8, and the next one
        // brings them back to 4.
        AddLinear(layer + "intermediate.dense", 8, 4);
        AddLinear(layer + "output.dense", 4, 8);
        AddNorm(layer + "output.LayerNorm", "weight", "bias");
        AddLinear("cls.predictions.transform.dense", 4, 4);
        AddNorm("cls.predictions.transform.LayerNorm", "weight", "bias");
        Add("cls.predictions.bias", {8});
    }

    // Writes config.json, vocab.txt and model.safetensors with every tensor of `dtype`;
    // `change` may alter the table first.
    void Write(const test::TempDir& folder, const std::string& dtype = "F32",
               const std::function<void(nlohmann::json&)>& change = {}) const {
        folder.Write("config.json",
                     R"({"model_type":"bert","num_hidden_layers":1,"num_attention_heads":2,
            "hidden_size":4,"intermediate_size":8,"vocab_size":8,"max_position_embeddings":8,
            "type_vocab_size":2,"hidden_act":"gelu","layer_norm_eps":1e-12})");
        // A piece's id is its line counted from 0, so [CLS] is 2, [SEP] 3, [MASK] 4 and "##s" 7.
        // The tests write their ids by this order.
        folder.Write("vocab.txt", "[PAD]\n[UNK]\n[CLS]\n[SEP]\n[MASK]\nthe\ncat\n##s\n");
        nlohmann::json table = nlohmann::json::object();
        for (const auto& [name, shape] : shapes_) {
            table[name] = {{"dtype", dtype}, {"shape", shape}};
        }
        // The change comes before any data is laid out, so byte counts and offsets follow the
        // altered table. The file stays well formed and only its disagreement with the config can
        // be refused.
        if (change) {
            change(table);
        }
        nlohmann::json header = nlohmann::json::object();
        std::string data;
        // k runs on through all tensors while i restarts in each, so tensors of one shape do not
        // simply repeat the same values.
        std::size_t k = 0;
        for (const auto& [name, entry] : table.items()) {
            std::size_t count = 1;
            for (const auto& size : entry["shape"]) {
                count *= size.get<std::size_t>();
            }
            const std::string type = entry["dtype"];
            const std::size_t begin = data.size();
            for (std::size_t i = 0; i < count; ++i, ++k) {
                // The remainder lies in 0 to 16, so the value lies in -8/32 to 8/32. With k = 1
                // and i = 1, 48 % 17 is 14, and (14 - 8) / 32 is 0.1875. Such numerators need at
                // most three significant bits, which is why the short formats lose nothing.
                const float value =
                    static_cast<float>(static_cast<int>((k * 37 + i * 11) % 17) - 8) / 32.0f;
                std::uint32_t bits = 0;
                std::memcpy(&bits, &value, 4);
                // I32 takes the same four bytes as F32. Only its width matters, as it serves the
                // case where a tensor has a dtype the model refuses.
                if (type == "F32" || type == "I32") {
                    data.append(reinterpret_cast<const char*>(&bits), 4);
                } else {
                    // BF16 is the float's upper half; F16 keeps 5 exponent bits and 10 of the
                    // mantissa.
                    std::uint16_t unit = static_cast<std::uint16_t>(bits >> 16);
                    if (type == "F16") {
                        // The exponent is rebiased from 127 to 15, hence the 112. For 0.1875, or
                        // 1.5 times 2^-3, it is 124 and becomes 12; with the mantissa's upper bits
                        // 0x200 the result is 0x3200.
                        const int exponent = static_cast<int>((bits >> 23) & 0xFF);
                        // Zero has the exponent field 0, and subtracting 112 would make it
                        // negative, so it is written directly. The other values here have rebiased
                        // exponents from 10 to 13, well inside F16's normal range.
                        unit = value == 0.0f ? 0
                                             : static_cast<std::uint16_t>(((bits >> 16) & 0x8000) |
                                                                          ((exponent - 112) << 10) |
                                                                          ((bits >> 13) & 0x3FF));
                    }
                    data.append(reinterpret_cast<const char*>(&unit), 2);
                }
            }
            header[name] = entry;
            // The range is taken from the data's size before and after the append, so consecutive
            // tensors touch without a gap or an overlap.
            header[name]["data_offsets"] = {begin, data.size()};
        }
        folder.Write("model.safetensors", Safetensors(header.dump(), data));
    }

private:
    void Add(const std::string& name, std::vector<std::size_t> shape) {
        shapes_.emplace_back(name, shape);
    }
    void AddLinear(const std::string& name, std::size_t out, std::size_t in) {
        Add(name + ".weight", {out, in});
        Add(name + ".bias", {out});
    }
    // Both vectors have the length 4, the hidden size, since each norm in this model works on
    // hidden states.
    void AddNorm(const std::string& name, const char* scale, const char* shift) {
        Add(name + "." + scale, {4});
        Add(name + "." + shift, {4});
    }

    // Names and shapes in the order added. Write copies them into a JSON object, which sorts its
    // keys, so this order does not decide where a tensor's data lies.
    std::vector<std::pair<std::string, std::vector<std::size_t>>> shapes_;
};

// F16 and BF16 weights are converted once at load: the same weights in any of the three give
// the same states and logits.
TEST(SafetensorsTest, HalfPrecisionWeightsGiveTheSameStates) {
    // [CLS] the cat ##s [MASK] [SEP], in the ids of the vocabulary that Write produces.
    const std::vector<std::int32_t> ids{2, 5, 6, 7, 4, 3};
    std::vector<std::vector<float>> results;
    for (const char* dtype : {"F32", "F16", "BF16"}) {
        SCOPED_TRACE(dtype);
        const test::TempDir folder;
        TinyBert().Write(folder, dtype);
        const auto model = MaskedLanguageModel::Open(folder.path());
        std::vector<float> result = model->HiddenStates(ids);
        // The states are one flat list with four floats a piece, so floats 16 to 19 belong to
        // position 4, the [MASK]. The logits are computed before the insert below, which may move
        // the vector's storage and leave the span dangling.
        const std::vector<float> logits =
            model->MaskedLmLogits(std::span(result).subspan(4 * 4, 4));
        result.insert(result.end(), logits.begin(), logits.end());
        results.push_back(result);
        // Two infinities compare equal, so the comparison of the results alone would let an
        // overflow pass.
        for (const float value : result) {
            ASSERT_TRUE(std::isfinite(value));
        }
    }
    // Exact equality is fair here: every weight is representable in all three types, so the
    // converted floats are identical and the same arithmetic follows.
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
}

// A checkpoint that does not fit its config.json is refused, naming the tensor.
TEST(SafetensorsTest, TensorsThatDoNotFitTheConfigAreRefused) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        const char* message;
    };
    // The swapped shape still has 32 elements and I32 is as wide as F32, so the file itself parses
    // and the comparison with the model's needs is what fails.
    const std::vector<Case> cases{
        {"shape mismatch",
         [](nlohmann::json& t) {
             t["bert.encoder.layer.0.intermediate.dense.weight"]["shape"] = {4, 8};
         },
         "\"bert.encoder.layer.0.intermediate.dense.weight\" has the shape [4, 8], not the [8, 4]"},
        {"wrong dtype", [](nlohmann::json& t) { t["cls.predictions.bias"]["dtype"] = "I32"; },
         "\"cls.predictions.bias\" is of the dtype I32"},
        {"missing tensor",
         [](nlohmann::json& t) { t.erase("bert.encoder.layer.0.output.LayerNorm.bias"); },
         "has no tensor \"bert.encoder.layer.0.output.LayerNorm.bias\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempDir folder;
        // A fresh folder for each case keeps one altered checkpoint from influencing the next.
        TinyBert().Write(folder, "F32", c.change);
        try {
            MaskedLanguageModel::Open(folder.path());
            ADD_FAILURE() << "no error";
        } catch (const ModelError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find((folder / "model.safetensors").string()), std::string::npos)
                << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

TEST(SafetensorsTest, MissingAndForeignFilesAreErrors) {
    const test::TempDir folder;
    EXPECT_THROW(MaskedLanguageModel::Open(folder / "absent"), ModelError);
    TinyBert().Write(folder);
    folder.Write("config.json", R"({"model_type":"gpt2","n_layer":12})");
    EXPECT_THROW(MaskedLanguageModel::Open(folder.path()), ModelError);
    // Writes the good files again to undo the foreign config, so that the empty weights file is
    // the only thing wrong with the folder.
    TinyBert().Write(folder);
    folder.Write("model.safetensors", "");
    EXPECT_THROW(MaskedLanguageModel::Open(folder.path()), ModelError);
    std::filesystem::remove(folder / "model.safetensors");
    EXPECT_THROW(MaskedLanguageModel::Open(folder.path()), ModelError);
}

}  // namespace
}  // namespace pf
