#pragma once

// Threads that run the model's passes for callers who may give up waiting. A pass cannot be
// cut short, and one over a long sentence takes a quarter of a second: a run's worker that
// waits for it here instead of computing it itself can leave at a stop at once, while the pass
// ends on its thread and its result is dropped.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace pf {

class PassThreads {
public:
    PassThreads() = default;
    // Waits for the passes under way, so nothing they read goes before them.
    ~PassThreads();
    PassThreads(const PassThreads&) = delete;
    PassThreads& operator=(const PassThreads&) = delete;

    // Runs `pass` on an idle thread (a new one when none is idle: there are as many as passes
    // ever ran at once, the run's workers and those left behind at a stop).
    std::future<std::vector<float>> Start(std::function<std::vector<float>()> pass);

private:
    void Serve();

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::packaged_task<std::vector<float>()>> queue_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool closing_ = false;
};

}  // namespace pf
