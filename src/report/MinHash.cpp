/*
 * Turns sets of 64-bit shingles into short band keys and lists the pairs of items that share a
 * key, so similar sets can be found without comparing every pair. The hasher keeps the minimum of
 * each hash function over a set and folds runs of these minima into one key a band. The buckets
 * then sort the items one band at a time and record each item's place in its bucket. Bands must be
 * sorted in ascending order from 0, since the test for an earlier meeting reads the places of
 * every lower band.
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

}  // namespace

// The same seed gives the same functions, and keys compare meaningfully only between hashers that
// share it.
MinHasher::MinHasher(std::uint64_t seed) {
    std::uint64_t state = seed;
    for (std::size_t i = 0; i < kHashes; ++i) {
        // An odd multiplier is invertible modulo 2^64, so the multiplication loses no bits of the
        // shingle.
        multipliers_[i] = SplitMix64(state) | 1;
        increments_[i] = SplitMix64(state);
    }
}

BandKeys MinHasher::Bands(const ShingleSet& shingles) const {
    std::array<std::uint32_t, kHashes> minimum;
    // An empty set leaves every minimum here, so all empty sets get equal keys.
    minimum.fill(std::numeric_limits<std::uint32_t>::max());
    for (const std::uint64_t shingle : shingles) {
        for (std::size_t i = 0; i < kHashes; ++i) {
            // The high half is kept because the low bits of a product depend only on the low bits
            // of the shingle.
            const auto value =
                static_cast<std::uint32_t>((multipliers_[i] * shingle + increments_[i]) >> 32);
            minimum[i] = std::min(minimum[i], value);
        }
    }
    BandKeys keys;
    for (std::size_t band = 0; band < kBands; ++band) {
        // The start differs by band, so equal minima in two bands do not give the same key.
        std::uint64_t key = 0x9E3779B97F4A7C15ULL * (band + 1);
        for (std::size_t row = 0; row < kBandRows; ++row) {
            key = (key ^ minimum[band * kBandRows + row]) * 0x100000001B3ULL;
            key ^= key >> 29;
        }
        keys[band] = static_cast<std::uint32_t>(key ^ (key >> 32));
    }
    return keys;
}

BandBuckets::BandBuckets(const std::vector<BandKeys>& keys, const std::vector<bool>& hasKeys,
                         std::size_t maxBucket)
    : keys_(keys),
      hasKeys_(hasKeys),
      maxBucket_(std::max<std::size_t>(maxBucket, 1)),
      places_(keys.size()) {}

void BandBuckets::SortBand(std::size_t band) {
    band_ = band;
    sorted_.clear();
    for (std::size_t item = 0; item < keys_.size(); ++item) {
        if (hasKeys_[item]) {
            // Key above, item below: key 5 of item 3 becomes 0x500000003. The item index must fit
            // in 32 bits.
            sorted_.push_back(std::uint64_t{keys_[item][band]} << 32 | item);
        }
    }
    // Within a bucket, items that also share the next bands' keys stand together, so that in a
    // bucket larger than maxBucket an item's neighbours are the others likeliest to resemble it.
    const auto byKeysFromBand = [&](std::uint64_t x, std::uint64_t y) {
        const BandKeys& a = keys_[static_cast<std::uint32_t>(x)];
        const BandKeys& b = keys_[static_cast<std::uint32_t>(y)];
        for (std::size_t step = 0; step < kBands; ++step) {
            const std::size_t other = (band + step) % kBands;
            if (a[other] != b[other]) {
                return a[other] < b[other];
            }
        }
        // The index breaks ties, so the order is the same on every run.
        return static_cast<std::uint32_t>(x) < static_cast<std::uint32_t>(y);
    };
    std::sort(sorted_.begin(), sorted_.end(), byKeysFromBand);
    std::size_t bucketStart = 0;
    for (std::size_t i = 0; i < sorted_.size(); ++i) {
        if (sorted_[i] >> 32 != sorted_[bucketStart] >> 32) {
            bucketStart = i;
        }
        // With maxBucket_ 3, the fourth item of a bucket sets this, and later bands keep it set.
        overflowed_ = overflowed_ || i - bucketStart >= maxBucket_;
        places_[static_cast<std::uint32_t>(sorted_[i])][band] =
            static_cast<std::uint32_t>(i - bucketStart);
    }
}

bool BandBuckets::MetInEarlierBand(std::uint32_t a, std::uint32_t b) const {
    const BandKeys& first = keys_[a];
    const BandKeys& second = keys_[b];
    const auto& firstPlaces = places_[a];
    const auto& secondPlaces = places_[b];
    for (std::size_t band = 0; band < band_; ++band) {
        if (first[band] != second[band]) {
            continue;
        }
        const std::uint32_t low = std::min(firstPlaces[band], secondPlaces[band]);
        const std::uint32_t high = std::max(firstPlaces[band], secondPlaces[band]);
        // With maxBucket_ 4, places 2 and 5 count as met, 2 and 6 do not.
        if (high - low < maxBucket_) {
            return true;
        }
    }
    return false;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> CandidatePairs(
    const std::vector<BandKeys>& keys, const std::vector<bool>& hasKeys, std::size_t maxBucket) {
    BandBuckets buckets(keys, hasKeys, maxBucket);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (std::size_t band = 0; band < kBands; ++band) {
        buckets.SortBand(band);
        buckets.ForEachPair(0, buckets.Places(),
                            [&](std::uint32_t a, std::uint32_t b) { pairs.emplace_back(a, b); });
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

}  // namespace pf
