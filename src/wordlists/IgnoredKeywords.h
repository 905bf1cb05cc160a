#pragma once

// The keywords to ignore as a run uses them.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class IgnoredKeywords {
public:
    IgnoredKeywords() = default;
    explicit IgnoredKeywords(const std::vector<std::string>& lines);

    // The file's lines, lower-cased; a missing file gives an empty list. Throws FileError when
    // an existing file cannot be read.
    static IgnoredKeywords FromFile(const std::filesystem::path& path);

    // True when some line equals w (already cleaned and lower-cased), ignoring case.
    bool IsIgnoredWord(std::string_view w) const;
};

}  // namespace pf
