#pragma once

// Ctrl-C for a command's long work: the first one sets the work's stop flag, as the window's
// Stop or Cancel does; the second ends the process at once. Only lock-free atomics are touched
// in the signal handler.

#include <atomic>

namespace pf::cli {

// The exit code of work stopped with Ctrl-C.
inline constexpr int kExitStopped = 130;

class InterruptHandler {
public:
    explicit InterruptHandler(std::atomic<bool>& stopFlag);
    ~InterruptHandler();
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

    // Whether a Ctrl-C came since the handler was set up (also one that came before the work
    // cleared its flag).
    static bool Interrupted();

private:
    void (*previous_)(int);
};

}  // namespace pf::cli
