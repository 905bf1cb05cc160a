/*
 * Copies shingle sets into blocks owned by one worker each, so Keep takes no lock: a call writes
 * only its worker's arena and its item's entry in sets_, and shares just the atomic count kept_.
 */
#include "report/ShingleStore.h"

#include <algorithm>

namespace pf {

namespace {

// 8 MiB a block: a worker's last block is touched only as far as it is filled.
constexpr std::size_t kBlockShingles = std::size_t{1} << 20;

}  // namespace

ShingleStore::ShingleStore(std::size_t items, unsigned workers, std::size_t budget)
    : arenas_(std::max(workers, 1u)), sets_(items), budget_(budget) {}

void ShingleStore::Keep(std::uint32_t item, unsigned worker, const ShingleSet& shingles) {
    // The size is added before the check, so a refused set still uses up budget: with 90 of 100
    // kept, a set of 20 is refused, and so is a set of 5 after it.
    if (shingles.empty() ||
        kept_.fetch_add(shingles.size(), std::memory_order_relaxed) + shingles.size() > budget_) {
        return;
    }
    std::vector<Block>& arena = arenas_[worker];
    // A set is never split: one that does not fit the rest of the block starts a new block, made
    // larger than usual if the set needs it.
    if (arena.empty() || arena.back().capacity - arena.back().used < shingles.size()) {
        Block block;
        block.capacity = std::max(kBlockShingles, shingles.size());
        block.data = std::make_unique_for_overwrite<std::uint64_t[]>(block.capacity);
        arena.push_back(std::move(block));
    }
    Block& block = arena.back();
    std::uint64_t* const start = block.data.get() + block.used;
    std::copy(shingles.begin(), shingles.end(), start);
    block.used += shingles.size();
    sets_[item] = {start, shingles.size()};
}

}  // namespace pf
