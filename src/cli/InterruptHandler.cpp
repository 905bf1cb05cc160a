/*
 * Counts signals in process-wide atomics and passes the first one on to the stop flag registered
 * last. The counters are shared, so setting up another handler starts the count again.
 */
#include "cli/InterruptHandler.h"

#include <unistd.h>

namespace pf::cli {

namespace {

std::atomic<std::atomic<bool>*> g_stopFlag{nullptr};
std::atomic<int> g_interrupts{0};
std::atomic<int> g_firstSignal{0};

extern "C" void OnInterrupt(int signal) {
    int none = 0;
    g_firstSignal.compare_exchange_strong(none, signal);
    // fetch_add returns the count before this signal: 0 for the first, 1 for the second, which
    // exits without running destructors or flushing streams.
    if (g_interrupts.fetch_add(1) >= 1) {
        ::_exit(128 + g_firstSignal.load());
    }
    if (std::atomic<bool>* flag = g_stopFlag.load()) {
        flag->store(true);
    }
}

}  // namespace

InterruptHandler::InterruptHandler() {
    g_interrupts = 0;
    g_firstSignal = 0;
    g_stopFlag = nullptr;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    ::sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &action, &previous_[i]);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previousPipe_);
}

InterruptHandler::InterruptHandler(std::atomic<bool>& stopFlag) : InterruptHandler() {
    Stopping(stopFlag);
}

InterruptHandler::~InterruptHandler() {
    // Cleared first, so that a late signal does not write to a flag whose owner is gone.
    g_stopFlag = nullptr;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    ::sigaction(SIGPIPE, &previousPipe_, nullptr);
}

void InterruptHandler::Stopping(std::atomic<bool>& stopFlag) {
    // Set before the count is read: a signal arriving between the two steps finds the flag itself.
    g_stopFlag = &stopFlag;
    if (Interrupted()) {
        stopFlag.store(true);
    }
}

bool InterruptHandler::Interrupted() {
    return g_interrupts.load() > 0;
}

int InterruptHandler::ExitCode() {
    return 128 + g_firstSignal.load();
}

}  // namespace pf::cli
