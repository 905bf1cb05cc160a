#pragma once

// The keywords to ignore as a run uses them.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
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

    bool empty() const { return words_.empty(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    // The distinct lines, ASCII letters lower-cased: equal ignoring case means equal here.
    std::unordered_set<std::string, Hash, std::equal_to<>> words_;
};

}  // namespace pf
