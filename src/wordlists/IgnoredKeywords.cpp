#include "wordlists/IgnoredKeywords.h"

#include <algorithm>

#include "common/StringUtils.h"
#include "common/TextFile.h"

namespace pf {

IgnoredKeywords::IgnoredKeywords(const std::vector<std::string>& lines) {
    words_.reserve(lines.size());
    for (const auto& line : lines) {
        words_.insert(LowerAscii(line));
    }
}

IgnoredKeywords IgnoredKeywords::FromFile(const std::filesystem::path& path) {
    return IgnoredKeywords(ReadTextLinesIfExists(path));
}

bool IgnoredKeywords::IsIgnoredWord(std::string_view w) const {
    const bool hasCapital =
        std::any_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (hasCapital) {
        return words_.find(LowerAscii(w)) != words_.end();
    }
    return words_.find(w) != words_.end();
}

}  // namespace pf
