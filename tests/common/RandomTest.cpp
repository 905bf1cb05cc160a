/*
 * Checks that FastRandom draws evenly below a bound and that two FixedRandom objects with one seed
 * stay in step.
 */
#include <gtest/gtest.h>

#include <array>

#include "common/Random.h"

namespace pf {
namespace {

TEST(FastRandom, DrawsStayInRangeAndCoverItEvenly) {
    FastRandom random(42);
    std::array<int, 7> counts{};
    for (int i = 0; i < 70000; ++i) {
        const auto value = random.Below(7);
        ASSERT_LT(value, 7u);
        ++counts[value];
    }
    // 70000 draws over 7 values average 10000 each; 500 allows 5 percent either way.
    for (const int count : counts) {
        EXPECT_NEAR(count, 10000, 500);
    }
    EXPECT_EQ(random.Below(1), 0u);
}

TEST(FixedRandom, SameSeedGivesSameSequenceDespiteReseeds) {
    FixedRandom a(7);
    FixedRandom b(7);
    for (int i = 0; i < 100; ++i) {
        // Reseeding a alone would part the sequences if it had an effect.
        a.ReseedFromClock();
        EXPECT_EQ(a.Below(1000000), b.Below(1000000));
    }
}

}  // namespace
}  // namespace pf
