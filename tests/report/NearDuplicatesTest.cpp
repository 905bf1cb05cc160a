// The pairs the locality-sensitive hashing offers for an exact comparison, on a generated set
// whose exact resemblances are worked out pair by pair.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "report/MinHash.h"
#include "report/Shingles.h"

namespace pf {
namespace {

// Texts of 300 words from a vocabulary of 5000: 30 originals and, for each, variants with a
// share of their words replaced, so the resemblances spread from near 0 to 1.
std::vector<ShingleSet> GeneratedSet() {
    std::mt19937_64 random(20261214);
    std::uniform_int_distribution<int> word(0, 4999);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<ShingleSet> sets;
    for (int original = 0; original < 30; ++original) {
        std::vector<int> words(300);
        for (int& w : words) {
            w = word(random);
        }
        for (const double changed : {0.0, 0.005, 0.01, 0.02, 0.03, 0.05, 0.08, 0.12, 0.2}) {
            std::string text;
            for (const int w : words) {
                text += "w" + std::to_string(unit(random) < changed ? word(random) : w) + " ";
            }
            sets.push_back(ShingleText(text).shingles);
        }
    }
    return sets;
}

TEST(NearDuplicates, EveryPairOfSeventyPercentOrMoreIsACandidate) {
    const std::vector<ShingleSet> sets = GeneratedSet();
    const MinHasher hasher;
    std::vector<BandKeys> keys;
    for (const auto& set : sets) {
        keys.push_back(hasher.Bands(set));
    }
    const auto candidates = CandidatePairs(keys, std::vector<bool>(sets.size(), true));
    const std::set<std::pair<std::uint32_t, std::uint32_t>> offered(candidates.begin(),
                                                                    candidates.end());
    EXPECT_EQ(offered.size(), candidates.size()) << "a pair offered twice";

    std::size_t alike = 0;
    std::size_t justAlike = 0;  // the hardest to find: 70 to 80 %
    std::size_t between = 0;
    std::size_t unrelatedOffered = 0;
    for (std::uint32_t a = 0; a < sets.size(); ++a) {
        for (std::uint32_t b = a + 1; b < sets.size(); ++b) {
            const double index = JaccardIndex(sets[a], sets[b]);
            if (index >= 0.7) {
                ++alike;
                justAlike += index < 0.8 ? 1 : 0;
                EXPECT_TRUE(offered.count({a, b})) << a << " " << b << " at " << index;
            } else if (index >= 0.3) {
                ++between;
            } else if (index < 0.1) {
                unrelatedOffered += offered.count({a, b});
            }
        }
    }
    // The set really holds pairs on both sides of the line.
    EXPECT_GT(alike, 100u);
    EXPECT_GT(justAlike, 20u);
    EXPECT_GT(between, 50u);
    // Texts with little in common are hardly ever offered: the exact comparisons grow with the
    // articles, not with their square.
    const std::size_t allPairs = sets.size() * (sets.size() - 1) / 2;
    EXPECT_LT(unrelatedOffered, allPairs / 1000) << unrelatedOffered << " of " << allPairs;
}

TEST(NearDuplicates, AFixedSeedGivesTheSameKeysAndEmptyItemsAreLeftOut) {
    const ShingleSet set = ShingleText("one two three four five six seven").shingles;
    EXPECT_EQ(MinHasher().Bands(set), MinHasher().Bands(set));
    EXPECT_NE(MinHasher(1).Bands(set), MinHasher(2).Bands(set));

    const BandKeys same = MinHasher().Bands(set);
    const auto pairs = CandidatePairs({same, same, same}, {true, false, true});
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0], (std::pair<std::uint32_t, std::uint32_t>{0, 2}));
}

TEST(NearDuplicates, AMassOfIdenticalTextsIsPairedWithinItsLimit) {
    const BandKeys same = MinHasher().Bands(ShingleText("a b c d e f").shingles);
    const std::size_t count = 1000;
    const auto pairs =
        CandidatePairs(std::vector<BandKeys>(count, same), std::vector<bool>(count, true), 10);
    // Each pairs with the next 9 at most, and every one has a partner.
    EXPECT_LE(pairs.size(), count * 9);
    std::vector<bool> paired(count, false);
    for (const auto& [a, b] : pairs) {
        EXPECT_LT(a, b);
        EXPECT_LE(b - a, 9u);
        paired[a] = paired[b] = true;
    }
    EXPECT_EQ(std::count(paired.begin(), paired.end(), true), static_cast<long>(count));
}

// Near-identical texts share most band keys: each pair is still visited once, in the first band
// its items share, and each item is paired with a fixed number of others.
TEST(NearDuplicates, BandBucketsVisitEachPairOnceWithinTheLimit) {
    const MinHasher hasher;
    std::vector<BandKeys> keys;
    std::string text = "w0 w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15 w16 w17 w18 w19";
    for (int i = 0; i < 300; ++i) {
        keys.push_back(hasher.Bands(ShingleText(text + " x" + std::to_string(i)).shingles));
    }
    const std::vector<bool> all(keys.size(), true);
    BandBuckets buckets(keys, all, 8);
    std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
    std::vector<std::size_t> partners(keys.size(), 0);
    for (std::size_t band = 0; band < kBands; ++band) {
        buckets.SortBand(band);
        buckets.ForEachPair(0, buckets.Places(), [&](std::uint32_t a, std::uint32_t b) {
            EXPECT_LT(a, b);
            EXPECT_TRUE(seen.insert({a, b}).second) << a << " " << b;
            ++partners[a];
        });
    }
    EXPECT_GE(seen.size(), keys.size() - 1);  // the texts share most keys: all are paired
    for (const std::size_t count : partners) {
        EXPECT_LE(count, 7u * kBands);
    }
    using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_EQ(CandidatePairs(keys, all, 8), Pairs(seen.begin(), seen.end()));
}

// A pair too far apart in the bucket of an earlier band was never visited there, so a later
// band they share still offers it: 300 items share band 0, and only the first and the last
// share band 5 (a bucket's order looks at the next band first, where all differ).
TEST(NearDuplicates, APairBeyondTheLimitOfAnEarlierBandIsVisitedInALaterOne) {
    const std::size_t count = 300;
    const std::size_t limit = 256;
    std::vector<BandKeys> keys(count);
    for (std::uint32_t item = 0; item < count; ++item) {
        for (std::size_t band = 0; band < kBands; ++band) {
            keys[item][band] = static_cast<std::uint32_t>(1000 * (band + 1) + item);
        }
        keys[item][0] = 7;
    }
    keys[count - 1][5] = keys[0][5];
    const auto pairs = CandidatePairs(keys, std::vector<bool>(count, true), limit);
    const std::set<std::pair<std::uint32_t, std::uint32_t>> offered(pairs.begin(), pairs.end());
    EXPECT_EQ(offered.size(), pairs.size()) << "a pair offered twice";
    EXPECT_TRUE(offered.count({0, count - 1}));
    // Band 0 pairs each item with the next limit - 1; band 5 adds the one pair beyond them.
    std::size_t withinLimit = 0;
    for (std::size_t a = 0; a < count; ++a) {
        withinLimit += std::min(count, a + limit) - a - 1;
    }
    EXPECT_EQ(pairs.size(), withinLimit + 1);
}

}  // namespace
}  // namespace pf
