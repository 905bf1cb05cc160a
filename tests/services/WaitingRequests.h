#pragma once

// The number of requests an HttpClient has waiting, as the client reports it from the threads
// of the requests: a test waits for a request to be under way without sleeping.

#include <condition_variable>
#include <mutex>

#include "services/HttpClient.h"

namespace pf::test {

class WaitingRequests {
public:
    // Set before the client's first request; the client must outlive no request of its own.
    explicit WaitingRequests(HttpClient& client) {
        client.SetActivityCallback([this](int waiting) {
            const std::lock_guard lock(mutex_);
            waiting_ = waiting;
            changed_.notify_all();
        });
    }

    // Returns once exactly `count` requests wait (no limit of its own: the test's time-out
    // ends a hang).
    void WaitFor(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_ == count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
};

}  // namespace pf::test
