#pragma once

// Long work of the run's own thread (reading a large list, building the swap's pool) done on
// a thread beside it, while the run's thread keeps the window responsive.

#include <chrono>
#include <future>
#include <utility>

#include "engine/RunContext.h"

namespace pf {

// Runs work() on another thread and returns its result (or rethrows its exception); until it
// is done, calls context.WaitForWork() every few milliseconds. work() must not use what the
// window may change while it processes events.
template <typename Work>
auto RunBeside(RunContext& context, Work&& work) {
    auto done = std::async(std::launch::async, std::forward<Work>(work));
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        context.WaitForWork();
    }
    return done.get();
}

}  // namespace pf
