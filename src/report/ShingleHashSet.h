#pragma once

// The union of the source articles' shingles: an open-addressing table of 64-bit hashes, about
// twice as many slots as hashes, so a look-up touches one or two slots and the table costs
// 16 bytes per shingle.

#include <cstdint>
#include <vector>

namespace pf {

class ShingleHashSet {
public:
    void Insert(std::uint64_t hash);
    bool Contains(std::uint64_t hash) const;
    std::size_t size() const { return count_; }

private:
    void Grow();
    std::size_t SlotOf(std::uint64_t key) const;

    // Slot value 0 marks an empty slot; a hash of 0 is stored as its own flag.
    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
    bool hasZero_ = false;
};

}  // namespace pf
