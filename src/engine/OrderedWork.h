#pragma once

// Tasks worked on by a few threads side by side, their results taken back one by one in the
// order the tasks were given. The thread that takes them (the run's own) shows each result
// before the next, so what the user sees is what one thread doing every task in turn shows.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace pf {

template <typename Result>
class OrderedWork {
public:
    using Task = std::function<Result(std::size_t worker)>;

    explicit OrderedWork(std::size_t workers) {
        threads_.reserve(workers);
        for (std::size_t worker = 0; worker < workers; ++worker) {
            threads_.emplace_back([this, worker] { Serve(worker); });
        }
    }

    // Tasks not begun are dropped, tasks under way finish (their results unused).
    ~OrderedWork() {
        {
            const std::lock_guard lock(mutex_);
            closing_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }

    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // A task, given the number of the worker that runs it (0 to workers - 1).
    void Submit(Task task) {
        auto entry = std::make_shared<Entry>();
        entry->task = std::move(task);
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(entry);
        }
        order_.push_back(std::move(entry));
        wake_.notify_one();
    }

    // A result that needs no work, taken in its place among the tasks.
    void SubmitResult(Result result) {
        auto entry = std::make_shared<Entry>();
        entry->result.emplace(std::move(result));
        entry->done = true;
        order_.push_back(std::move(entry));
    }

    // Results submitted and not taken yet.
    std::size_t Pending() const { return order_.size(); }

    // The result of the oldest task not taken yet (Pending() must be above 0), or its exception.
    // While it waits it calls `waiting` every few milliseconds.
    Result TakeNext(const std::function<void()>& waiting) {
        std::shared_ptr<Entry> entry = std::move(order_.front());
        order_.pop_front();
        {
            std::unique_lock lock(mutex_);
            while (!finished_.wait_for(lock, kWaitSlice, [&] { return entry->done; })) {
                lock.unlock();
                waiting();
                lock.lock();
            }
        }
        if (entry->error) {
            std::rethrow_exception(entry->error);
        }
        return std::move(*entry->result);
    }

private:
    static constexpr std::chrono::milliseconds kWaitSlice{5};

    struct Entry {
        Task task;
        std::optional<Result> result;
        std::exception_ptr error;
        bool done = false;
    };

    void Serve(std::size_t worker) {
        while (true) {
            std::shared_ptr<Entry> entry;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
                if (closing_) {
                    return;
                }
                entry = std::move(queue_.front());
                queue_.pop_front();
            }
            std::optional<Result> result;
            std::exception_ptr error;
            try {
                result.emplace(entry->task(worker));
            } catch (...) {
                error = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex_);
                entry->result = std::move(result);
                entry->error = error;
                entry->task = nullptr;
                entry->done = true;
            }
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<Entry>> queue_;  // tasks no worker has begun
    std::deque<std::shared_ptr<Entry>> order_;  // every result not taken, in task order
    bool closing_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace pf
