/*
 * Worker threads draw item numbers from a shared counter while the calling thread wakes every 50
 * ms to report progress and ask about cancelling. An error or a cancel sets one stop flag, after
 * which a worker finishes the item it holds and takes no other. The workers use the caller's local
 * variables by reference, so they are joined before a result or an error leaves.
 */
#include "report/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace pf {

unsigned WorkerCount(unsigned threads) {
    if (threads != 0) {
        return threads;
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

bool RunParallel(const ParallelWork& work) {
    if (work.cancelRequested && work.cancelRequested()) {
        return false;
    }
    // Never more workers than items: 8 threads and 3 items give 3 workers. Without items one
    // worker starts and ends at once.
    const unsigned workers = static_cast<unsigned>(
        std::min<std::size_t>(WorkerCount(work.threads), std::max<std::size_t>(work.items, 1)));
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = workers;
    std::exception_ptr failure;

    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (unsigned worker = 0; worker < workers; ++worker) {
        threads.emplace_back([&, worker] {
            try {
                // The atomic increment gives each item to a single worker; a number drawn after
                // stop is set is dropped unprocessed.
                for (std::size_t item = next++; item < work.items && !stop; item = next++) {
                    work.process(item, worker);
                    ++done;
                }
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure) {
                    failure = std::current_exception();
                }
                stop = true;
            }
            // Reached after an error too, because the catch above keeps it; otherwise running
            // would never fall to 0 and the caller would wait forever.
            const std::lock_guard lock(mutex);
            --running;
            finished.notify_all();
        });
    }

    bool cancelled = false;
    {
        std::unique_lock lock(mutex);
        while (
            !finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return running == 0; })) {
            // The callbacks run without the lock, so a slow one does not hold up workers that are
            // finishing.
            lock.unlock();
            try {
                if (work.progress) {
                    work.progress(done);
                }
                if (!cancelled && work.cancelRequested && work.cancelRequested()) {
                    cancelled = true;
                    stop = true;
                }
            } catch (...) {
                // The workers must be joined before anything leaves this function.
                stop = true;
                lock.lock();
                if (!failure) {
                    failure = std::current_exception();
                }
                continue;
            }
            lock.lock();
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // An error outranks a cancel, and a cancel once noticed returns false even if the last items
    // were completed meanwhile.
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (cancelled) {
        return false;
    }
    if (work.progress) {
        work.progress(done);
    }
    return true;
}

}  // namespace pf
