#pragma once

// The outputs' shingle sets, kept from their one reading for the exact comparisons. A pair's
// comparison takes a microsecond; reading and shingling its two files again took a hundred
// times that, and an output is compared with others in up to every band.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "report/Shingles.h"

namespace pf {

class ShingleStore {
public:
    // Up to `budget` shingles in all; `workers` fill the store at once, each with its number.
    ShingleStore(std::size_t items, unsigned workers, std::size_t budget);

    // Keeps a copy of an item's non-empty set while the budget lasts. Called at most once an
    // item, from worker `worker` only for that worker's own number.
    void Keep(std::uint32_t item, unsigned worker, const ShingleSet& shingles);

    // The set kept for the item; empty when it was not kept (the caller reads it again). Read
    // only once every Keep has returned.
    std::span<const std::uint64_t> Find(std::uint32_t item) const { return sets_[item]; }

private:
    struct Block {
        std::unique_ptr<std::uint64_t[]> data;
        std::size_t used = 0;
        std::size_t capacity = 0;
    };

    // Each worker's blocks, allocated as they fill: a kept set never moves.
    std::vector<std::vector<Block>> arenas_;
    std::vector<std::span<const std::uint64_t>> sets_;
    std::atomic<std::size_t> kept_{0};
    std::size_t budget_;
};

}  // namespace pf
