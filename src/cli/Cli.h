#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace pf::cli {

// Runs parafold-cli with the arguments after the program's name; returns the exit code.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pf::cli
