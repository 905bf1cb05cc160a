#include "wordlists/IgnoredKeywords.h"

#include <QString>

#include <algorithm>

#include "common/StringUtils.h"
#include "common/TextFile.h"

namespace pf {

namespace {

// The key a keyword is compared by, ignoring case as the locale does: ASCII text is only
// lower-cased (the common case, kept cheap); other text is case-folded, so a listed "Été"
// also protects "été".
std::string FoldCase(std::string_view text) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        return LowerAscii(text);
    }
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .toCaseFolded()
        .toUtf8()
        .toStdString();
}

}  // namespace

IgnoredKeywords::IgnoredKeywords(const std::vector<std::string>& lines) {
    words_.reserve(lines.size());
    for (const auto& line : lines) {
        words_.insert(FoldCase(line));
    }
}

IgnoredKeywords IgnoredKeywords::FromFile(const std::filesystem::path& path) {
    return IgnoredKeywords(ReadTextLinesIfExists(path));
}

bool IgnoredKeywords::IsIgnoredWord(std::string_view w) const {
    const bool needsFolding = std::any_of(w.begin(), w.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
    });
    if (needsFolding) {
        return words_.find(FoldCase(w)) != words_.end();
    }
    return words_.find(w) != words_.end();
}

}  // namespace pf
