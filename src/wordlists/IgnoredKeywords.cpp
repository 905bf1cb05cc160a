/*
 * Turns the lines and the words asked about into look-up keys, so that a match ignoring case
 * becomes plain equality in a hash set.
 */
#include "wordlists/IgnoredKeywords.h"

#include <algorithm>

#include "common/CaseFolding.h"
#include "common/TextFile.h"

namespace pf {

IgnoredKeywords::IgnoredKeywords(const std::vector<std::string>& lines) {
    // A single line that is not valid UTF-8 makes every line count as Windows-1252; no lines count
    // as UTF-8.
    const bool utf8 = std::all_of(lines.begin(), lines.end(),
                                  [](const std::string& line) { return IsValidUtf8(line); });
    const TextEncoding encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    words_.reserve(lines.size());
    for (const auto& line : lines) {
        words_.insert(LookupKey(line, encoding));
    }
}

IgnoredKeywords IgnoredKeywords::FromFile(const std::filesystem::path& path) {
    return IgnoredKeywords(ReadTextLinesIfExists(path));
}

bool IgnoredKeywords::IsIgnoredWord(std::string_view w, TextEncoding wordEncoding) const {
    // Without folding, the word's own bytes serve as its key.
    if (NeedsFolding(w)) {
        return words_.find(LookupKey(w, wordEncoding)) != words_.end();
    }
    return words_.find(w) != words_.end();
}

}  // namespace pf
