// The one mechanism for work beside the starting thread: every thread joined, results and
// errors in piece order, a stop seen by work that would otherwise never end. The fakes block
// until the test lets them go, so no outcome depends on timing.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/WorkerThreads.h"

namespace pf {
namespace {

TEST(WorkerThreads, EveryBodyRunsWithItsNumberAndAStopReachesThemAll) {
    constexpr std::size_t kCount = 4;
    std::latch waiting(kCount);
    std::vector<int> seen(kCount, 0);
    {
        WorkerThreads threads(kCount, [&](std::stop_token stop, std::size_t worker) {
            seen[worker] = 1;
            waiting.count_down();
            // Blocks until the stop: a body that ignored it would hang the test.
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            wake.wait(lock, stop, [] { return false; });
        });
        ASSERT_EQ(threads.Started(), kCount);
        waiting.wait();
    }  // the destructor stops and joins
    EXPECT_EQ(seen, std::vector<int>(kCount, 1));
}

TEST(RunOnThreads, RunsEveryPieceOnceAndRethrowsTheFirstErrorInPieceOrder) {
    std::vector<std::atomic<int>> runs(6);
    std::latch allStarted(6);
    try {
        RunOnThreads(6, [&](std::size_t piece) {
            ++runs[piece];
            allStarted.arrive_and_wait();  // all six at once: each had a thread of its own
            if (piece == 4 || piece == 2) {
                throw std::runtime_error("piece " + std::to_string(piece));
            }
        });
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "piece 2");
    }
    for (const auto& count : runs) {
        EXPECT_EQ(count, 1);
    }
}

TEST(ForEachItem, ProcessesEveryItemOnceAndReportsProgressThatNeverGoesDown) {
    constexpr std::size_t kItems = 1000;
    std::vector<std::atomic<int>> processed(kItems);
    std::vector<std::size_t> reported;
    ItemWork work;
    work.items = kItems;
    work.workers = 4;
    work.process = [&](std::size_t item, std::size_t worker) {
        ASSERT_LT(worker, 4u);
        ++processed[item];
    };
    work.progress = [&](std::size_t done) { reported.push_back(done); };
    EXPECT_TRUE(ForEachItem(work));
    for (const auto& count : processed) {
        EXPECT_EQ(count, 1);
    }
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), kItems);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
}

TEST(ForEachItem, AStopEndsWorkThatWouldNotEndOtherwise) {
    std::stop_source stop;
    std::promise<void> firstBegun;
    std::atomic<std::size_t> begun{0};
    ItemWork work;
    work.items = 1000;
    work.workers = 2;
    work.stop = stop.get_token();
    work.process = [&](std::size_t, std::size_t) {
        if (begun++ == 0) {
            firstBegun.set_value();
        }
        // Each item waits for the stop: without it the work never ends.
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait(lock, work.stop, [] { return false; });
    };
    std::jthread stopper([&] {
        firstBegun.get_future().wait();
        stop.request_stop();
    });
    EXPECT_FALSE(ForEachItem(work));
    EXPECT_LE(begun.load(), 2u);  // no item begins after the stop
}

TEST(ForEachItem, AnItemsErrorEndsTheWorkAndIsThrownOnceEveryWorkerIsJoined) {
    ItemWork work;
    work.items = 100000;
    work.workers = 3;
    work.process = [&](std::size_t item, std::size_t) {
        if (item == 10) {
            throw std::runtime_error("item 10");
        }
    };
    EXPECT_THROW(ForEachItem(work), std::runtime_error);
}

TEST(ForEachItem, ACancelRequestedBeforeTheStartProcessesNothing) {
    bool processed = false;
    ItemWork work;
    work.items = 5;
    work.process = [&](std::size_t, std::size_t) { processed = true; };
    work.cancelRequested = [] { return true; };
    EXPECT_FALSE(ForEachItem(work));
    EXPECT_FALSE(processed);
}

}  // namespace
}  // namespace pf
