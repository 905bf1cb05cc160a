#include "common/Random.h"

#include <chrono>
#include <random>

namespace pf {

namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

__extension__ using Uint128 = unsigned __int128;

std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

std::uint64_t ClockValue() {
    return static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace

std::uint64_t EntropySeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

std::uint64_t DeriveSeed(std::uint64_t seed, std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    // Each part goes through a full SplitMix64 round, so neighbouring articles or copies get
    // unrelated streams.
    std::uint64_t state = seed;
    for (const std::uint64_t part : {a, b, c}) {
        state = SplitMix64(state) ^ part;
    }
    return SplitMix64(state);
}

FastRandom::FastRandom() {
    Seed(ClockValue());
}

FastRandom::FastRandom(std::uint64_t seed) {
    Seed(seed);
}

void FastRandom::Seed(std::uint64_t seed) {
    for (auto& word : state_) {
        word = SplitMix64(seed);
    }
}

void FastRandom::ReseedFromClock() {
    // Mixed into the state rather than replacing it, so that two reseeds within one clock
    // tick still give different sequences.
    std::uint64_t mix = ClockValue() ^ Next();
    for (auto& word : state_) {
        word ^= SplitMix64(mix);
    }
}

std::uint64_t FastRandom::Next() {
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

std::uint64_t FastRandom::Below(std::uint64_t count) {
    if (count <= 1) {
        return 0;
    }
    // Lemire's multiply-and-reject: uniform without a division in the common case.
    Uint128 product = static_cast<Uint128>(Next()) * count;
    auto low = static_cast<std::uint64_t>(product);
    if (low < count) {
        const std::uint64_t threshold = (0 - count) % count;
        while (low < threshold) {
            product = static_cast<Uint128>(Next()) * count;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

}  // namespace pf
