/*
 * Runs a reference model on fixture sentences and holds its numbers against stored ones, then
 * against itself. The first test ties token ids, hidden states and logits to the reference within
 * a relative error of 1e-4. The next two take a single pass on one thread as the truth and check
 * that concurrent passes and batched passes agree with it. The last one covers inputs at the edge
 * of what the model accepts. Each test starts with the macro that brings `model` into scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "ModelTestSupport.h"
#include "model/ModelError.h"

namespace pf {
namespace {

// The largest difference between ours and the reference's values, relative to the largest of
// the reference's values in size: a logit near zero is as exact as the large ones around it.
class Comparison {
public:
    void Add(float ours, double reference) {
        largestError_ = std::max(largestError_, std::abs(ours - reference));
        // Only the reference sets the scale, so a wildly large value of ours raises the error
        // without also loosening the limit.
        scale_ = std::max(scale_, std::abs(reference));
    }
    // References 10 and 0.01 against ours 10.0005 and 0.0102 give 0.0005 / 10 = 5e-5, which passes
    // a limit of 1e-4 although the small value alone is 2% off. With references that are all zero
    // there is nothing to divide by, and the absolute error is returned.
    double RelativeError() const { return scale_ > 0 ? largestError_ / scale_ : largestError_; }

private:
    double largestError_ = 0;
    double scale_ = 0;
};

// The last hidden states and the masked-LM logits of each fixture sentence, on the ids the
// reference tokenizer gave, against transformers' values; and our own tokenizer gives the
// same ids.
TEST(EncoderReferenceTest, HiddenStatesAndLogitsMatchTheReference) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    const nlohmann::json fixture = test::ReferenceFixture();
    for (const auto& sentence : fixture["sentences"]) {
        SCOPED_TRACE(sentence["text"].get<std::string>());
        const auto ids = sentence["ids"].get<std::vector<std::int32_t>>();
        // Tokenize gives only the pieces of the text, while the fixture's ids include the two
        // special ones, so these are put around the pieces here.
        std::vector<std::int32_t> ours{model->ClsId()};
        for (const TokenPiece& piece : model->Tokenize(sentence["text"].get<std::string>())) {
            ours.push_back(piece.id);
        }
        ours.push_back(model->SepId());
        EXPECT_EQ(ours, ids);

        // The reference's ids go in, not ours, so a tokenizer difference does not show up again as
        // wrong states.
        const std::vector<float> hidden = model->HiddenStates(ids);
        const std::size_t width = model->HiddenSize();
        // The states are one flat array, a row of `width` floats per piece. The indexing below
        // relies on this size, so a mismatch has to end the test.
        ASSERT_EQ(hidden.size(), ids.size() * width);
        const auto rows = sentence["hidden_rows"].get<std::vector<std::size_t>>();
        const auto columns = sentence["hidden_columns"].get<std::vector<std::size_t>>();
        for (std::size_t r = 0; r < rows.size(); ++r) {
            Comparison row;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                // With a width of 4, column 3 of piece 2 is at 2 * 4 + 3 = 11. The fixture stores
                // just the sampled rows and columns, so its own indices are r and c.
                row.Add(hidden[rows[r] * width + columns[c]],
                        sentence["hidden"][r][c].get<double>());
            }
            EXPECT_LE(row.RelativeError(), 1e-4) << "hidden states of piece " << rows[r];
        }

        const auto mask = sentence["mask_position"].get<std::size_t>();
        // A view into `hidden`, not a copy: `hidden` has to outlive both calls below.
        const std::span<const float> atMask(hidden.data() + mask * width, width);
        const auto sampleIds = sentence["logit_ids"].get<std::vector<std::int32_t>>();
        // Given ids, the logits come back in the order of those ids; without them, there is one
        // for each vocabulary entry, indexed by id. Both forms are held against the same
        // references.
        const std::vector<float> some = model->MaskedLmLogits(atMask, sampleIds);
        const std::vector<float> all = model->MaskedLmLogits(atMask);
        ASSERT_EQ(some.size(), sampleIds.size());
        ASSERT_EQ(all.size(), model->VocabularySize());
        ASSERT_EQ(sentence["logits"].size(), sampleIds.size());
        Comparison chosen, ofAll;
        for (std::size_t i = 0; i < sampleIds.size(); ++i) {
            const double reference = sentence["logits"][i].get<double>();
            chosen.Add(some[i], reference);
            ofAll.Add(all[static_cast<std::size_t>(sampleIds[i])], reference);
        }
        EXPECT_LE(chosen.RelativeError(), 1e-4) << "logits of the chosen ids";
        EXPECT_LE(ofAll.RelativeError(), 1e-4) << "logits among the whole vocabulary's";
    }
}

// Threads sharing one model get, each, what one thread alone gets.
TEST(EncoderReferenceTest, ConcurrentPassesGiveTheSameStates) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    const auto fixture = test::ReferenceFixture()["sentences"];
    std::vector<std::vector<std::int32_t>> sequences;
    std::vector<std::vector<float>> alone;
    for (const auto& sentence : fixture) {
        sequences.push_back(sentence["ids"].get<std::vector<std::int32_t>>());
        alone.push_back(model->HiddenStates(sequences.back()));
    }
    // The outer vector has its full size before a thread starts, so it never reallocates and each
    // thread appends to its own element without a lock.
    std::vector<std::vector<std::vector<float>>> together(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < together.size(); ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = 0; i < sequences.size(); ++i) {
                // Thread t starts at sequence t, so that different sequences overlap in time. With
                // three sequences, thread 1 runs 1, 2, 0.
                together[t].push_back(model->HiddenStates(sequences[(i + t) % sequences.size()]));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t t = 0; t < together.size(); ++t) {
        for (std::size_t i = 0; i < sequences.size(); ++i) {
            // Compared for exact equality, with no tolerance: sharing the model must not change a
            // single value.
            EXPECT_EQ(together[t][i], alone[(i + t) % sequences.size()]) << "thread " << t;
        }
    }
}

// A batch of sequences of different lengths gives each the states it gets alone.
TEST(EncoderReferenceTest, ABatchGivesEachSequenceItsOwnStates) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    std::vector<std::vector<std::int32_t>> sequences;
    const nlohmann::json fixture = test::ReferenceFixture();
    for (const auto& sentence : fixture["sentences"]) {
        sequences.push_back(sentence["ids"].get<std::vector<std::int32_t>>());
    }
    // Two ids and no text: a very short row beside the longer sentences.
    sequences.push_back({model->ClsId(), model->SepId()});
    const auto batch = model->HiddenStatesOfBatch(sequences);
    ASSERT_EQ(batch.size(), sequences.size());
    for (std::size_t s = 0; s < sequences.size(); ++s) {
        const std::vector<float> alone = model->HiddenStates(sequences[s]);
        ASSERT_EQ(batch[s].size(), alone.size());
        for (std::size_t i = 0; i < alone.size(); ++i) {
            // The tolerance is absolute up to a size of 1 and relative above it: 1e-4 for a value
            // of 0.01, 0.002 for a value of 20.
            ASSERT_NEAR(batch[s][i], alone[i], 1e-4 * std::max(1.0f, std::abs(alone[i])))
                << s << "," << i;
        }
    }
    EXPECT_TRUE(model->HiddenStatesOfBatch({}).empty());
}

TEST(EncoderReferenceTest, RefusesWhatItCannotRun) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    const std::vector<std::int32_t> tooLong(model->MaxPositions() + 1, model->MaskId());
    EXPECT_THROW(model->HiddenStates(tooLong), ModelError);
    // Ids count from 0, so the vocabulary's size is the first id past its end.
    const std::vector<std::int32_t> outside{model->ClsId(),
                                            static_cast<std::int32_t>(model->VocabularySize())};
    EXPECT_THROW(model->HiddenStates(outside), ModelError);
    // An empty sequence is no error; it gives no states.
    EXPECT_TRUE(model->HiddenStates({}).empty());
    const std::vector<float> shortHidden(model->HiddenSize() - 1);
    EXPECT_THROW(model->MaskedLmLogits(shortHidden), ModelError);
    EXPECT_THROW(model->WordEmbedding(-1), ModelError);
    const std::span<const float> embedding = model->WordEmbedding(model->MaskId());
    EXPECT_EQ(embedding.size(), model->HiddenSize());
}

}  // namespace
}  // namespace pf
