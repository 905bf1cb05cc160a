#pragma once

// Starts other programs without waiting for them, always with an argument list and never
// through a shell. Tests record the launches instead.

#include <functional>
#include <string>
#include <vector>

namespace pf {

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // true when the program was handed to the system to start.
    virtual bool StartDetached(const std::string& program,
                               const std::vector<std::string>& arguments) = 0;
    // The same, and once the program has ended with an exit code other than 0, failed is
    // called with it on the thread that started it (a program that hands the work on, such as
    // xdg-open, says so only then). A launcher that cannot watch the end never calls it.
    virtual bool StartWatched(const std::string& program, const std::vector<std::string>& arguments,
                              std::function<void(int exitCode)> failed) {
        (void)failed;
        return StartDetached(program, arguments);
    }
};

}  // namespace pf
