#pragma once

// Runs one job over many items on worker threads (common/WorkerThreads.h). The first error of
// any worker ends the work and is thrown again on the calling thread.

#include <cstddef>
#include <functional>

namespace pf {

struct ParallelWork {
    std::size_t items = 0;
    unsigned threads = 0;  // 0: one per core
    // Processes one item; called on a worker with that worker's number (0 to threads - 1).
    std::function<void(std::size_t item, unsigned worker)> process;
    // Called on the calling thread (which works on items too) as each hundredth of the items
    // is done, and once at the end.
    std::function<void(std::size_t done)> progress;
    // Checked by the workers before every item: must be safe to call from any thread.
    std::function<bool()> cancelRequested;
};

// The number of workers ParallelWork with `threads` uses.
unsigned WorkerCount(unsigned threads);

// True when every item was processed, false when cancelled.
bool RunParallel(const ParallelWork& work);

}  // namespace pf
