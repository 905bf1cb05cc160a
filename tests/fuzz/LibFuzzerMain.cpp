// The libFuzzer entry of one target, chosen when it is built (PF_FUZZ_TARGET_NAME).

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "FuzzTargets.h"

namespace {

// A function that returns a pointer to the target's run function. The name is fixed at build time,
// so a wrong one ends the process at the first input.
int (*FindTarget())(const std::uint8_t*, std::size_t) {
    const auto targets = pf::fuzz::AllTargets();
    const auto found = std::find_if(targets.begin(), targets.end(), [](const auto& target) {
        return target.name == PF_FUZZ_TARGET_NAME;
    });
    if (found == targets.end()) {
        std::fprintf(stderr, "unknown fuzz target %s\n", PF_FUZZ_TARGET_NAME);
        std::abort();
    }
    return found->run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static local is set once, so the table is searched for the first input only.
    static const auto run = FindTarget();
    return run(data, size);
}
