#pragma once

// MinHash signatures cut into bands for locality-sensitive hashing: two articles whose
// shingle sets resemble each other by a Jaccard index J share at least one band key with
// probability 1 - (1 - J^4)^32, over 99.98 % at J = 0.7 and about 87 % at J = 0.5, while
// articles with little in common rarely meet. The hash functions come from a fixed seed, so
// the same files always give the same candidates.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "report/Shingles.h"

namespace pf {

inline constexpr std::size_t kBandRows = 4;
inline constexpr std::size_t kBands = 32;

// 32 bits a key: two articles that share no band but meet on a key by chance only cost one
// exact comparison more, and 250,000 articles' keys take 32 MiB.
using BandKeys = std::array<std::uint32_t, kBands>;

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

// The items that share a key in one band, band after band, so that the pairs of items that
// share a band key can be visited without ever holding them all. An item's keys are
// keys[item]; items without keys (empty articles) are left out by passing hasKeys[item] false.
// Within a band, items with the same key (a bucket) stand in the order of their keys from that
// band on (then by number), and an item is paired with the maxBucket - 1 items after it in its
// bucket only: every pair of a bucket of up to maxBucket items is visited, and in a larger one
// (a mass of near-identical texts) each item meets the neighbours that share the most bands
// with it, a fixed number of pairs an item (at most (maxBucket - 1) * kBands), not the square
// of their number. A pair is visited once over all bands: in the first band in which its items
// share a key and stand close enough in their bucket. Bands are sorted in order, from 0: each
// item's place in its bucket is kept for every band sorted, so a later band knows which pairs
// an earlier one visited.
inline constexpr std::size_t kMaxBucket = 16;

class BandBuckets {
public:
    BandBuckets(const std::vector<BandKeys>& keys, const std::vector<bool>& hasKeys,
                std::size_t maxBucket = kMaxBucket);

    // Puts band `band`'s items in key order; ForEachPair then visits that band. Called for
    // band 0, 1, 2 ... in turn.
    void SortBand(std::size_t band);
    // The places of the sorted band: one for each item with keys.
    std::size_t Places() const { return sorted_.size(); }
    // Whether a bucket of any band sorted so far held more than maxBucket items, so that some
    // of its pairs were never visited.
    bool Overflowed() const { return overflowed_; }

    // Calls visit(a, b), a < b, for every pair the items at places [from, to) of the sorted band
    // start. Safe to call from several threads at once.
    template <typename Visit>
    void ForEachPair(std::size_t from, std::size_t to, Visit&& visit) const {
        for (std::size_t i = from; i < to; ++i) {
            const std::uint64_t key = sorted_[i] >> 32;
            const auto a = static_cast<std::uint32_t>(sorted_[i]);
            const std::size_t last = std::min(sorted_.size(), i + maxBucket_);
            for (std::size_t j = i + 1; j < last && sorted_[j] >> 32 == key; ++j) {
                const auto b = static_cast<std::uint32_t>(sorted_[j]);
                if (!MetInEarlierBand(a, b)) {
                    visit(std::min(a, b), std::max(a, b));
                }
            }
        }
    }

private:
    bool MetInEarlierBand(std::uint32_t a, std::uint32_t b) const;

    const std::vector<BandKeys>& keys_;
    const std::vector<bool>& hasKeys_;
    std::size_t maxBucket_;
    std::size_t band_ = 0;
    bool overflowed_ = false;
    std::vector<std::uint64_t> sorted_;  // key << 32 | item
    // For each item and each band sorted so far, its place in its bucket: two items of a
    // bucket were paired there when their places are less than maxBucket apart.
    std::vector<std::array<std::uint32_t, kBands>> places_;
};

// Every pair BandBuckets visits over all bands, sorted.
std::vector<std::pair<std::uint32_t, std::uint32_t>> CandidatePairs(
    const std::vector<BandKeys>& keys, const std::vector<bool>& hasKeys,
    std::size_t maxBucket = kMaxBucket);

}  // namespace pf
