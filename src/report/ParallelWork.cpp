/*
 * Hands a ParallelWork to ForEachItem as an ItemWork: callbacks are copied across, except process,
 * whose wrapper narrows the worker number and holds `work` by reference, so `work` must live until
 * ForEachItem returns.
 */
#include "report/ParallelWork.h"

#include <algorithm>

#include "common/WorkerThreads.h"

namespace pf {

unsigned WorkerCount(unsigned threads) {
    if (threads != 0) {
        return threads;
    }
    return static_cast<unsigned>(DefaultWorkerCount());
}

bool RunParallel(const ParallelWork& work) {
    ItemWork items;
    items.items = work.items;
    items.workers = WorkerCount(work.threads);
    items.process = [&work](std::size_t item, std::size_t worker) {
        work.process(item, static_cast<unsigned>(worker));
    };
    items.progress = work.progress;
    items.cancelRequested = work.cancelRequested;
    return ForEachItem(items);
}

}  // namespace pf
