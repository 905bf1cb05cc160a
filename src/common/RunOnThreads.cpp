/*
 * Gives each numbered piece a thread of its own, keeps whatever a piece throws in that piece's
 * slot, and passes an error on only after all threads have ended.
 */
#include "common/RunOnThreads.h"

#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace pf {

void RunOnThreads(std::size_t count, const std::function<void(std::size_t)>& work) {
    // Sized before a thread starts and never resized, so each piece writes its own slot without a
    // lock.
    std::vector<std::exception_ptr> errors(count);
    const auto run = [&](std::size_t piece) {
        try {
            work(piece);
        } catch (...) {
            errors[piece] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::vector<std::size_t> left;  // pieces without a thread of their own
    for (std::size_t piece = 1; piece < count; ++piece) {
        try {
            threads.emplace_back(run, piece);
        } catch (const std::system_error&) {
            left.push_back(piece);
        }
    }
    if (count > 0) {
        run(0);
    }
    for (const std::size_t piece : left) {
        run(piece);
    }
    // Must precede the rethrow: destroying a thread still joinable ends the program.
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& error : errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
}

}  // namespace pf
