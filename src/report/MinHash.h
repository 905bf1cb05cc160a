#pragma once

// MinHash signatures cut into bands for locality-sensitive hashing: two articles whose
// shingle sets resemble each other by a Jaccard index J share at least one band key with
// probability 1 - (1 - J^4)^32, over 99.98 % at J = 0.7 and about 87 % at J = 0.5, while
// articles with little in common rarely meet. The hash functions come from a fixed seed, so
// the same files always give the same candidates.

#include <array>
#include <cstdint>
#include <vector>

#include "report/Shingles.h"

namespace pf {

inline constexpr std::size_t kBandRows = 4;
inline constexpr std::size_t kBands = 32;

using BandKeys = std::array<std::uint64_t, kBands>;

class MinHasher {
public:
    explicit MinHasher(std::uint64_t seed = 0x70617261666F6C64ULL);

    // The band keys of a non-empty shingle set. A key includes its band's number, so keys of
    // different bands never meet.
    BandKeys Bands(const ShingleSet& shingles) const;

private:
    static constexpr std::size_t kHashes = kBands * kBandRows;
    // h_i(x) = high 32 bits of (multiplier_i * x + increment_i), multipliers odd.
    std::array<std::uint64_t, kHashes> multipliers_{};
    std::array<std::uint64_t, kHashes> increments_{};
};

// Pairs (a, b), a < b, of items that share a band key, each pair once, sorted. An item's
// keys are keys[item]; items without keys (empty articles) are left out by passing
// hasKeys[item] false. A bucket of more than maxBucket items pairs every item with the
// maxBucket - 1 items after it only, so a mass of identical texts cannot make the pairs grow
// with the square of their number.
std::vector<std::pair<std::uint32_t, std::uint32_t>> CandidatePairs(
    const std::vector<BandKeys>& keys, const std::vector<bool>& hasKeys,
    std::size_t maxBucket = 256);

}  // namespace pf
