#pragma once

// The word positions of a copy that have not been tried yet. A draw picks one of them
// uniformly and removes it in constant time: a Fisher-Yates shuffle carried out one step per
// draw, so the untried positions always sit at the end of the array.

#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

#include "common/Random.h"

namespace pf {

class UndrawnPositions {
public:
    // Every position from 0 to count - 1 is untried.
    void Reset(std::size_t count) {
        order_.resize(count);
        std::iota(order_.begin(), order_.end(), std::size_t{0});
        drawn_ = 0;
    }

    std::size_t Count() const { return order_.size() - drawn_; }

    // Removes one untried position, each with the same chance (Count() must be at least 1).
    // A source that always draws 0 takes the positions in ascending order.
    std::size_t Draw(RandomSource& random) {
        const std::size_t pick = drawn_ + static_cast<std::size_t>(random.Below(Count()));
        std::swap(order_[drawn_], order_[pick]);
        return order_[drawn_++];
    }

private:
    std::vector<std::size_t> order_;
    std::size_t drawn_ = 0;
};

}  // namespace pf
