#pragma once

#include <cstdint>

namespace pf {

// A source of uniform whole numbers, injectable so that tests can fix the draws.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // A uniform whole number from 0 to count - 1; count must be at least 1.
    virtual std::uint64_t Below(std::uint64_t count) = 0;

    // Starts a new sequence from the high-resolution clock. A source made for a test may
    // ignore it, so that its sequence stays fixed.
    virtual void ReseedFromClock() = 0;
};

// xoshiro256** with unbiased bounded draws: fast enough to draw for every word of a run.
class FastRandom : public RandomSource {
public:
    FastRandom();  // seeded from the clock
    explicit FastRandom(std::uint64_t seed);

    std::uint64_t Below(std::uint64_t count) override;
    void ReseedFromClock() override;
    void Seed(std::uint64_t seed);

    std::uint64_t Next();

private:
    std::uint64_t state_[4];
};

// A seed from the system's entropy source: every run of the program draws differently.
std::uint64_t EntropySeed();

// A seed for one part of a job (a stage, an article, a copy) from the job's seed. The parts'
// streams do not depend on the order in which they are drawn, so work shared between threads
// draws exactly what one thread would.
std::uint64_t DeriveSeed(std::uint64_t seed, std::uint64_t a, std::uint64_t b = 0,
                         std::uint64_t c = 0);

// A source with a fixed seed whose clock reseeds are ignored: the whole sequence is fixed.
class FixedRandom : public FastRandom {
public:
    explicit FixedRandom(std::uint64_t seed) : FastRandom(seed) {}
    void ReseedFromClock() override {}
};

}  // namespace pf
