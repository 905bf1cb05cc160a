#pragma once

// The one way work runs beside the thread that starts it: a few threads started together and
// always stopped and joined together. A thread that cannot be started (the system is out of
// threads) is left out; those started run on, and the caller covers what they do not. Nothing
// here polls: a body waits on its own condition variable or future, or works until its stop
// token says stop.

#include <cstddef>
#include <functional>
#include <stop_token>
#include <thread>
#include <vector>

namespace pf {

// How many threads work side by side where nothing says otherwise: the machine's cores.
std::size_t DefaultWorkerCount();

class WorkerThreads {
public:
    using Body = std::function<void(std::stop_token stop, std::size_t worker)>;

    WorkerThreads() = default;
    // Starts up to `count` threads, each running body with its worker number (0 to
    // Started() - 1) and the stop token they share. body must not throw.
    WorkerThreads(std::size_t count, const Body& body);
    // RequestStop(), then Join().
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // How many threads run (or ran): fewer than asked for when the system refused some.
    std::size_t Started() const { return threads_.size(); }
    // Asks every body to stop through its stop token.
    void RequestStop() { stop_.request_stop(); }
    std::stop_token StopToken() const { return stop_.get_token(); }
    // Waits for every thread to end.
    void Join();

private:
    std::stop_source stop_;
    std::vector<std::thread> threads_;
};

// Runs work(0) ... work(count - 1) side by side, work(0) on the calling thread, and returns
// once every piece is done. A piece whose thread cannot be started runs on the calling thread
// instead. Rethrows the exception of the first piece, in piece order, that threw.
void RunOnThreads(std::size_t count, const std::function<void(std::size_t)>& work);

// Items 0 ... items - 1 handed one at a time to `workers` threads (the calling thread is one
// of them) until all are done, the stop token says stop or an item throws.
struct ItemWork {
    std::size_t items = 0;
    std::size_t workers = 1;
    // Processes one item on a worker, given that worker's number (0 to workers - 1).
    std::function<void(std::size_t item, std::size_t worker)> process;
    // How many items are done: called on the calling thread only, between its own items, each
    // time another hundredth of the items is done, and once at the end.
    std::function<void(std::size_t done)> progress;
    // Checked by every worker before each of its items: must be safe to call from any thread.
    std::function<bool()> cancelRequested;
    std::stop_token stop;
};

// True when every item was processed, false when stopped or cancelled first. The first
// exception of any item ends the work and is thrown again here, once every worker is joined.
bool ForEachItem(const ItemWork& work);

}  // namespace pf
