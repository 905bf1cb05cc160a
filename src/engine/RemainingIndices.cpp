#include "engine/RemainingIndices.h"

#include <stdexcept>

namespace pf {

void RemainingIndices::Reset(std::size_t count) {
    size_ = count;
    remaining_ = count;
    tree_.assign(count + 1, 0);
    // Every node of a tree of ones counts the ones in its range: its lowest set bit.
    for (std::size_t node = 1; node <= count; ++node) {
        tree_[node] = static_cast<std::uint32_t>(node & (~node + 1));
    }
    topStep_ = 1;
    while (topStep_ * 2 <= count) {
        topStep_ *= 2;
    }
}

void RemainingIndices::Add(std::size_t index, std::int32_t delta) {
    for (std::size_t node = index + 1; node <= size_; node += node & (~node + 1)) {
        tree_[node] = static_cast<std::uint32_t>(static_cast<std::int64_t>(tree_[node]) + delta);
    }
}

std::size_t RemainingIndices::TakeAt(std::size_t rank) {
    if (rank >= remaining_) {
        throw std::out_of_range("RemainingIndices::TakeAt: rank beyond the remaining indices");
    }
    // Descend to the last node whose prefix count is still <= rank; the next index is the one.
    std::size_t node = 0;
    for (std::size_t step = topStep_; step != 0; step /= 2) {
        const std::size_t next = node + step;
        if (next <= size_ && tree_[next] <= rank) {
            node = next;
            rank -= tree_[next];
        }
    }
    Add(node, -1);
    --remaining_;
    return node;
}

void RemainingIndices::Restore(std::size_t index) {
    Add(index, +1);
    ++remaining_;
}

}  // namespace pf
