#pragma once

// The indices 0 to count - 1 that have not been drawn yet, in ascending order. Drawing the
// r-th remaining index and putting drawn ones back each cost O(log count), so a draw without
// repetition never copies or shifts the whole list (a Fenwick tree of 0/1 counts).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pf {

class RemainingIndices {
public:
    // Every index from 0 to count - 1 remains.
    void Reset(std::size_t count);

    std::size_t Count() const { return remaining_; }

    // Removes and returns the rank-th remaining index (rank < Count()), counted from 0 in
    // ascending order, as if the remaining indices were a list and that entry were erased.
    std::size_t TakeAt(std::size_t rank);

    // Puts back an index that TakeAt returned.
    void Restore(std::size_t index);

private:
    void Add(std::size_t index, std::int32_t delta);

    std::vector<std::uint32_t> tree_;  // 1-based Fenwick tree; tree_[0] unused
    std::size_t size_ = 0;
    std::size_t remaining_ = 0;
    std::size_t topStep_ = 0;
};

}  // namespace pf
