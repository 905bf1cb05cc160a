#pragma once

// The groups of a synonym list as a run uses them: the file's lines in file order, with an
// index so that a look-up costs the same for 20 groups and for 200,000.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Random.h"

namespace pf {

class SynonymGroups {
public:
    SynonymGroups() = default;
    explicit SynonymGroups(std::vector<std::string> lines);

    // The lines of the file (text-file rules). Throws FileError when it cannot be read.
    static SynonymGroups FromFile(const std::filesystem::path& path);

    // PickSynonym: the first line in file order that holds w as a whole member (w already
    // cleaned and lower-cased); one of its lower-cased members drawn uniformly, empty pieces
    // included. nullopt when no line matches or the matching line is empty.
    std::optional<std::string> PickSynonym(std::string_view w, RandomSource& random) const;

    std::size_t size() const;
};

}  // namespace pf
