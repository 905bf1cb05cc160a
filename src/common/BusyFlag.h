#pragma once

#include <atomic>

namespace pf {

// Claims a piece of work for as long as the object lives, so that a second start of it (from
// another thread) is refused: Claimed() is false when the work was under way already.
class BusyFlag {
public:
    explicit BusyFlag(std::atomic<bool>& flag) : flag_(flag), claimed_(!flag.exchange(true)) {}
    ~BusyFlag() {
        if (claimed_) {
            flag_ = false;
        }
    }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

    bool Claimed() const { return claimed_; }

private:
    std::atomic<bool>& flag_;
    const bool claimed_;
};

}  // namespace pf
