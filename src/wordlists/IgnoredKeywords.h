#pragma once

// The keywords to ignore as a run uses them. A keyword and a word are compared by their
// look-up keys (common/CaseFolding.h), each decoded in its own file's encoding, so a list
// written in Windows-1252 protects the same words in a UTF-8 article and the other way round.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/Encoding.h"

namespace pf {

class IgnoredKeywords {
public:
    IgnoredKeywords() = default;
    // The lines of one file; its encoding is decided from all of them together.
    explicit IgnoredKeywords(const std::vector<std::string>& lines);

    // The file's lines; a missing file gives an empty list. Throws FileError when an existing
    // file cannot be read.
    static IgnoredKeywords FromFile(const std::filesystem::path& path);

    // True when some line equals w (already cleaned, in the article's encoding), ignoring case.
    bool IsIgnoredWord(std::string_view w, TextEncoding wordEncoding = TextEncoding::Utf8) const;

    bool empty() const { return words_.empty(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    // The look-up keys of the distinct lines: equal ignoring case means equal here.
    std::unordered_set<std::string, Hash, std::equal_to<>> words_;
};

}  // namespace pf
