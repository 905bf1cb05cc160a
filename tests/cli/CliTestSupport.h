#pragma once

// What the command-line tests share: one call of the command line with all it printed, and
// the text of settings files to give it.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pf::cli {

// The exit code of one call and everything it printed.
struct Result {
    int exit;
    std::string out;
    std::string err;
};

// Runs the command line with the arguments after the program's name.
Result RunCliWith(const std::vector<std::string>& args);

// A settings file of these entries in this order, each line ended by CR LF.
std::string FileOf(const std::vector<std::pair<std::string, std::string>>& entries);

// A settings file of every entry from InputFolder up to `last` (TB5, the whole file, unless
// told): the booleans false, the counts 1, no level chosen, the folders and texts empty, but
// for the values given (tags outside that list are ignored).
std::string FileWith(const std::map<std::string, std::string>& values,
                     const std::string& last = "TB5");

}  // namespace pf::cli
