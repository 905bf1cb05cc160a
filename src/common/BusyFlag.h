#pragma once

namespace pf {

// Marks a piece of work as under way for as long as the object lives. Work that services the
// window while it waits can be started again from an event handler meanwhile; the flag lets
// the second start be refused.
class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace pf
