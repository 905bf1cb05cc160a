#pragma once

// Starts other programs without waiting for them, always with an argument list and never
// through a shell. Tests record the launches instead.

#include <string>
#include <vector>

namespace pf {

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // true when the program was handed to the system to start.
    virtual bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

}  // namespace pf
