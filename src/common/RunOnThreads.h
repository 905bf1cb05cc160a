#pragma once

// Work split into a few independent pieces, done at the same time on threads of their own.

#include <cstddef>
#include <functional>

namespace pf {

// Runs work(0) ... work(count - 1) side by side, work(0) on the calling thread, and returns
// once every piece is done. A piece whose thread cannot be started runs on the calling thread
// instead. Rethrows the exception of the first piece, in piece order, that threw.
void RunOnThreads(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace pf
