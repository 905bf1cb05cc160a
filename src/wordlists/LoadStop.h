#pragma once

// Reading a large list takes a while, and a Stop must not wait for it: the loaders ask a
// StopCheck every few thousand lines and members, and give up at the first yes.

#include <functional>

namespace pf {

// True when the caller wants the load to end. An empty StopCheck never stops. A large list
// is parsed on several threads, each of which asks: it must be safe to call from any thread.
using StopCheck = std::function<bool()>;

// Thrown inside a load to leave it at once from any depth or thread; the loader that was
// called catches it and reports a stopped load to its caller.
struct LoadStopped {};

// Throws LoadStopped when `stop` says so.
inline void StopIfAsked(const StopCheck& stop) {
    if (stop && stop()) {
        throw LoadStopped{};
    }
}

}  // namespace pf
