/*
 * Runs numbered work on a group of threads that share one stop token and are joined when the group
 * is destroyed. Both RunOnThreads and ForEachItem start one thread fewer than they need and use
 * the calling thread as well, so the work finishes even when no thread starts. The first gives
 * each piece a fixed number, while the second lets workers draw items from a shared atomic
 * counter. Exceptions are stored on the worker and rethrown to the caller after the join.
 */
#include "common/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>

namespace pf {

// hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1.
std::size_t DefaultWorkerCount() {
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

WorkerThreads::WorkerThreads(std::size_t count, const Body& body) {
    // Reserved before any thread runs, so adding a thread never has to grow the vector.
    threads_.reserve(count);
    for (std::size_t worker = 0; worker < count; ++worker) {
        try {
            threads_.emplace_back(
                [body, token = stop_.get_token(), worker] { body(token, worker); });
        } catch (const std::system_error&) {
            break;  // the caller covers the work of the threads that did not start
        }
    }
}

WorkerThreads::~WorkerThreads() {
    RequestStop();
    Join();
}

void WorkerThreads::Join() {
    for (std::thread& thread : threads_) {
        // Skips threads already joined, so the destructor can follow an explicit Join().
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void RunOnThreads(std::size_t count, const std::function<void(std::size_t)>& work) {
    if (count == 0) {
        return;
    }
    // One slot per piece: threads write to different elements and need no lock.
    std::vector<std::exception_ptr> errors(count);
    const auto run = [&](std::size_t piece) {
        try {
            work(piece);
        } catch (...) {
            errors[piece] = std::current_exception();
        }
    };
    {
        // Piece k + 1 on worker k; the pieces of the workers that did not start, here.
        WorkerThreads threads(count - 1,
                              [&run](std::stop_token, std::size_t worker) { run(worker + 1); });
        run(0);
        // With count 4 and one thread started, that thread has piece 1 and this loop runs 2 and 3.
        for (std::size_t piece = threads.Started() + 1; piece < count; ++piece) {
            run(piece);
        }
    }
    for (const auto& error : errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
}

namespace {

// What the workers of one ForEachItem share.
class ItemQueue {
public:
    explicit ItemQueue(const ItemWork& work) : work_(work) {}

    void Serve(std::size_t worker) {
        try {
            while (!Ending()) {
                // The atomic step gives each item to one worker; the counter may end above the
                // item count.
                const std::size_t item = next_.fetch_add(1);
                if (item >= work_.items) {
                    return;
                }
                work_.process(item, worker);
                Done(worker);
            }
        } catch (...) {
            const std::lock_guard lock(mutex_);
            if (!failure_) {
                failure_ = std::current_exception();
            }
            failed_ = true;
        }
    }

    bool Finish() {
        TellLast();
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        return done_ == work_.items && !cancelled_;
    }

private:
    bool Ending() {
        if (failed_ || cancelled_) {
            return true;
        }
        if (work_.stop.stop_requested() || (work_.cancelRequested && work_.cancelRequested())) {
            cancelled_ = true;
        }
        return cancelled_;
    }

    void Done(std::size_t worker) {
        const std::size_t done = ++done_;
        // The calling thread (worker 0) tells, each time another hundredth is done.
        if (!work_.progress || worker != 0) {
            return;
        }
        const std::size_t step = std::max<std::size_t>(1, work_.items / 100);
        // With 1000 items step is 10: after a report at 19, 20 is told (2 > 1) but 25 is not.
        if (done / step > reported_ / step) {
            reported_ = done;
            work_.progress(done);
        }
    }

    // Once every worker is joined: the last count, when it was not told yet.
    void TellLast() {
        if (work_.progress && !failure_ && !cancelled_ && reported_ != done_) {
            reported_ = done_;
            work_.progress(reported_);
        }
    }

    const ItemWork& work_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> done_{0};
    std::atomic<bool> failed_{false};
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;          // guards failure_
    std::size_t reported_ = 0;  // only the calling thread touches it
    std::exception_ptr failure_;
};

}  // namespace

bool ForEachItem(const ItemWork& work) {
    if (work.stop.stop_requested() || (work.cancelRequested && work.cancelRequested())) {
        return false;
    }
    ItemQueue queue(work);
    // Eight workers for three items become three; no items still gives one, keeping the clamp's
    // bounds in order.
    const std::size_t workers =
        std::clamp<std::size_t>(work.workers, 1, std::max<std::size_t>(work.items, 1));
    {
        // The group's own token is ignored, so its destructor's stop request does not cut the
        // queue short.
        WorkerThreads others(workers - 1, [&queue](std::stop_token, std::size_t worker) {
            queue.Serve(worker + 1);
        });
        queue.Serve(0);
    }
    return queue.Finish();
}

}  // namespace pf
