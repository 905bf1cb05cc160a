/*
 * Turns shingle sets into band keys, and band keys into pairs of items worth comparing. The
 * constructor draws the hash functions from the seed; Bands keeps each function's minimum over a
 * set and folds neighbouring minima into one key per band. CandidatePairs takes one band at a time
 * and sorts the items by key, so that equal keys become neighbours and can be paired. Keys can be
 * compared only when their hashers had the same seed.
 */
#include "report/MinHash.h"

#include <algorithm>
#include <limits>

namespace pf {

namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Sorts and removes repeated pairs.
void SortUnique(std::vector<std::uint64_t>& pairs) {
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

}  // namespace

MinHasher::MinHasher(std::uint64_t seed) {
    std::uint64_t state = seed;
    for (std::size_t i = 0; i < kHashes; ++i) {
        // An odd multiplier is invertible modulo 2^64, so distinct shingles stay distinct until
        // the shift drops the low half. Both draws advance one state, so their order is part of
        // what the seed determines.
        multipliers_[i] = SplitMix64(state) | 1;
        increments_[i] = SplitMix64(state);
    }
}

BandKeys MinHasher::Bands(const ShingleSet& shingles) const {
    std::array<std::uint32_t, kHashes> minimum;
    // An empty set would keep this value in every place, so all empty sets would get the same
    // keys; hasKeys keeps them out of CandidatePairs.
    minimum.fill(std::numeric_limits<std::uint32_t>::max());
    for (const std::uint64_t shingle : shingles) {
        for (std::size_t i = 0; i < kHashes; ++i) {
            const auto value =
                static_cast<std::uint32_t>((multipliers_[i] * shingle + increments_[i]) >> 32);
            minimum[i] = std::min(minimum[i], value);
        }
    }
    BandKeys keys;
    for (std::size_t band = 0; band < kBands; ++band) {
        // Band 2 folds minima 8 to 11; one differing minimum among the four is enough to change
        // the key.
        std::uint64_t key = 0x9E3779B97F4A7C15ULL * (band + 1);
        for (std::size_t row = 0; row < kBandRows; ++row) {
            key = (key ^ minimum[band * kBandRows + row]) * 0x100000001B3ULL;
            key ^= key >> 29;
        }
        keys[band] = key;
    }
    return keys;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> CandidatePairs(
    const std::vector<BandKeys>& keys, const std::vector<bool>& hasKeys, std::size_t maxBucket) {
    std::vector<std::uint64_t> pairs;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> bucketed;
    bucketed.reserve(keys.size());
    for (std::size_t band = 0; band < kBands; ++band) {
        bucketed.clear();
        for (std::size_t item = 0; item < keys.size(); ++item) {
            // hasKeys must be at least as long as keys.
            if (hasKeys[item]) {
                bucketed.emplace_back(keys[item][band], static_cast<std::uint32_t>(item));
            }
        }
        std::sort(bucketed.begin(), bucketed.end());
        const std::size_t before = pairs.size();
        for (std::size_t start = 0; start < bucketed.size();) {
            std::size_t end = start + 1;
            while (end < bucketed.size() && bucketed[end].first == bucketed[start].first) {
                ++end;
            }
            for (std::size_t i = start; i < end; ++i) {
                // With maxBucket 3 and a bucket at positions 0 to 5, position 0 pairs with 1 and
                // 2, and position 4 with 5 only. A maxBucket of 0 or 1 gives no pairs.
                const std::size_t last = std::min(end, i + maxBucket);
                for (std::size_t j = i + 1; j < last; ++j) {
                    // Within a bucket the items are in ascending order, so i's item is the
                    // smaller one.
                    pairs.push_back(static_cast<std::uint64_t>(bucketed[i].second) << 32 |
                                    bucketed[j].second);
                }
            }
            start = end;
        }
        // Most bands find the same pairs again: folding them in at once keeps the list at the
        // size of its distinct pairs.
        if (pairs.size() > before) {
            SortUnique(pairs);
        }
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> result;
    result.reserve(pairs.size());
    // The smaller item sits in the high half, so the sorted numbers are already in the order of
    // (a, b).
    for (const std::uint64_t pair : pairs) {
        result.emplace_back(static_cast<std::uint32_t>(pair >> 32),
                            static_cast<std::uint32_t>(pair & 0xFFFFFFFFULL));
    }
    return result;
}

}  // namespace pf
