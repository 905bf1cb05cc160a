#include "lexicon/PassThreads.h"

namespace pf {

PassThreads::~PassThreads() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

std::future<std::vector<float>> PassThreads::Start(std::function<std::vector<float>()> pass) {
    std::packaged_task<std::vector<float>()> task(std::move(pass));
    auto result = task.get_future();
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
        if (idle_ < queue_.size()) {
            threads_.emplace_back([this] { Serve(); });
            ++idle_;  // counted before it starts, so the next pass does not make another
        }
    }
    queued_.notify_one();
    return result;
}

void PassThreads::Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) {
            return;  // closing, and nothing left to run
        }
        auto task = std::move(queue_.front());
        queue_.pop_front();
        --idle_;
        lock.unlock();
        task();  // an exception goes to the caller's future
        lock.lock();
        ++idle_;
    }
}

}  // namespace pf
