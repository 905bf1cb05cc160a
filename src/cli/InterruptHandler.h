#pragma once

// Ctrl-C for a command's long work, and the other ways a user or a script ends a command: a
// kill (SIGTERM) and a closed terminal (SIGHUP). The first signal sets the work's stop flag,
// as the window's Stop or Cancel does; a second one ends the process at once. Only lock-free
// atomics are touched in the signal handler. While a handler is set up, a closed pipe no
// longer kills the process (SIGPIPE is ignored): the write fails instead, and the command
// stops its work as for Ctrl-C.

#include <atomic>
#include <csignal>
#include <iterator>

namespace pf::cli {

// The exit code of work stopped with Ctrl-C; another signal gives 128 + its number.
inline constexpr int kExitStopped = 130;

class InterruptHandler {
public:
    // Signals are counted from now on; a flag given later to Stopping() is set at once when
    // one came before (a Ctrl-C in the first milliseconds of a command).
    InterruptHandler();
    explicit InterruptHandler(std::atomic<bool>& stopFlag);
    ~InterruptHandler();
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

    // From now on a signal sets this flag.
    void Stopping(std::atomic<bool>& stopFlag);

    // Whether a signal came since the handler was set up (also one that came before the work
    // cleared its flag).
    static bool Interrupted();
    // 128 + the number of the first signal: 130 for Ctrl-C, 143 for SIGTERM, 129 for SIGHUP.
    static int ExitCode();

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[std::size(kSignals)]{};
    struct sigaction previousPipe_ {};
};

}  // namespace pf::cli
