#pragma once

// Tasks worked on by a few threads side by side, their results taken back one by one in the
// order the tasks were given. The thread that takes them (the run's own) shows each result
// before the next, so what the user sees is what one thread doing every task in turn shows.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

#include "common/WorkerThreads.h"

namespace pf {

template <typename Result>
class OrderedWork {
public:
    using Task = std::function<Result(std::size_t worker)>;

    // When no thread can be started at all, each task runs on the submitting thread.
    explicit OrderedWork(std::size_t workers)
        : threads_(workers,
                   [this](std::stop_token stop, std::size_t worker) { Serve(stop, worker); }) {}

    // Tasks not begun are dropped, tasks under way finish (their results unused).
    ~OrderedWork() {
        {
            const std::lock_guard lock(mutex_);
            queue_.clear();
        }
        threads_.RequestStop();
        threads_.Join();
    }

    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // A task, given the number of the worker that runs it (0 to workers - 1).
    void Submit(Task task) {
        auto entry = std::make_shared<Entry>();
        entry->task = std::move(task);
        order_.push_back(entry);
        if (threads_.Started() == 0) {
            Work(*entry, 0);
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(entry));
        }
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

    // The result of the oldest task not taken yet (Pending() must be above 0), or its
    // exception; waits for it to be done.
    Result TakeNext() {
        std::shared_ptr<Entry> entry = std::move(order_.front());
        order_.pop_front();
        {
            std::unique_lock lock(mutex_);
            finished_.wait(lock, [&] { return entry->done; });
        }
        if (entry->error) {
            std::rethrow_exception(entry->error);
        }
        return std::move(*entry->result);
    }

private:
    struct Entry {
        Task task;
        std::optional<Result> result;
        std::exception_ptr error;
        bool done = false;
    };

    void Serve(const std::stop_token& stop, std::size_t worker) {
        while (true) {
            std::shared_ptr<Entry> entry;
            {
                std::unique_lock lock(mutex_);
                if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); })) {
                    return;  // stopped
                }
                entry = std::move(queue_.front());
                queue_.pop_front();
            }
            Work(*entry, worker);
            finished_.notify_all();
        }
    }

    void Work(Entry& entry, std::size_t worker) {
        std::optional<Result> result;
        std::exception_ptr error;
        try {
            result.emplace(entry.task(worker));
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(mutex_);
        entry.result = std::move(result);
        entry.error = error;
        entry.task = nullptr;
        entry.done = true;
    }

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<Entry>> queue_;  // tasks no worker has begun
    std::deque<std::shared_ptr<Entry>> order_;  // every result not taken, in task order
    // Last: started once the rest is in place, stopped and joined before it goes.
    WorkerThreads threads_;
};

}  // namespace pf
