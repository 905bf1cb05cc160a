/*
 * Compares FillMasks with stored reference values and checks what it gives for two masks and for
 * none. Both tests get the shared model through PF_REQUIRE_REFERENCE_MODEL, which declares `model`
 * and skips the test when the model cannot be had.
 */
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "model/FillMask.h"

namespace pf {
namespace {

// The five likeliest words at the mask, their texts and probabilities, as the fill-mask
// pipeline gives them.
TEST(FillMaskTest, MatchesThePipeline) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    const nlohmann::json fixture = test::ReferenceFixture();
    for (const auto& entry : fixture["fill_mask"]) {
        SCOPED_TRACE(entry["text"].get<std::string>());
        const auto masks = FillMasks(*model, entry["text"].get<std::string>(), 5);
        // The counts are asserted, not just expected, because the indexing below would run past
        // the end if one were off.
        ASSERT_EQ(masks.size(), 1u);
        ASSERT_EQ(masks[0].size(), entry["top"].size());
        for (std::size_t i = 0; i < masks[0].size(); ++i) {
            const auto& expected = entry["top"][i];
            EXPECT_EQ(masks[0][i].id, expected["token"].get<std::int32_t>());
            EXPECT_EQ(masks[0][i].text, expected["token_str"].get<std::string>());
            // Ids and texts must match exactly, while the probability may be off by 0.001.
            EXPECT_NEAR(masks[0][i].probability, expected["score"].get<double>(), 1e-3);
        }
    }
}

TEST(FillMaskTest, EachMaskGetsItsOwnWordsAndNoMaskNone) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    // The mask's text comes from the model itself, so the sentence fits a model that writes its
    // mask differently.
    const std::string mask(model->PieceText(model->MaskId()));
    const auto two = FillMasks(*model, "I " + mask + " to the " + mask + " yesterday.", 3);
    ASSERT_EQ(two.size(), 2u);
    for (const auto& fills : two) {
        ASSERT_EQ(fills.size(), 3u);
        EXPECT_GE(fills[0].probability, fills[1].probability);
        EXPECT_GE(fills[1].probability, fills[2].probability);
    }
    // The same best word at both places would suggest that one mask's result had been used for the
    // other.
    EXPECT_NE(two[0][0].id, two[1][0].id);
    EXPECT_TRUE(FillMasks(*model, "No mask here.", 5).empty());
}

}  // namespace
}  // namespace pf
