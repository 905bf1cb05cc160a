/*
 * Chooses between the ordinary allocator and 2 MiB aligned blocks by size alone.
 */
#include "common/LargeTables.h"

#include <sys/mman.h>

#include <cstdlib>

namespace pf {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool IsLarge(std::size_t bytes) {
    return bytes >= kHugePage;
}

}  // namespace

void* AllocateLargeTable(std::size_t bytes) {
    if (!IsLarge(bytes)) {
        return ::operator new(bytes);
    }
    // aligned_alloc is given a multiple of the alignment, so 3 MiB becomes 4 MiB.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    // Only advice: where huge pages are off, the block is ordinary memory.
    (void)::madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

// bytes must be the count given to AllocateLargeTable: it alone tells which allocator the block
// came from.
void FreeLargeTable(void* block, std::size_t bytes) noexcept {
    if (!IsLarge(bytes)) {
        ::operator delete(block);
        return;
    }
    std::free(block);
}

}  // namespace pf
