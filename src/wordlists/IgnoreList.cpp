#include "wordlists/IgnoreList.h"

#include <algorithm>
#include <stdexcept>

#include "common/Encoding.h"
#include "common/FileError.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"

namespace pf {

IgnoreList::IgnoreList(std::filesystem::path appFolder) : appFolder_(std::move(appFolder)) {}

void IgnoreList::StartupLoad() {
    unread_ = true;
    keywords_.Assign(ReadTextLinesIfExists(FilePath()));
    unread_ = false;
}

namespace {

// The file's encoding as its keywords stand: Windows-1252 once one of them is not UTF-8.
TextEncoding EncodingOf(const SortedCheckList& keywords) {
    for (int i = 0; i < keywords.Count(); ++i) {
        if (!IsValidUtf8(keywords.Item(i))) {
            return TextEncoding::Windows1252;
        }
    }
    return TextEncoding::Utf8;
}

}  // namespace

bool IgnoreList::AddIgnoredKeyword(std::string_view text) {
    std::string keyword = TrimBlanks(text);
    const bool typed = IsValidUtf8(keyword) &&
                       std::any_of(keyword.begin(), keyword.end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (typed && EncodingOf(keywords_) == TextEncoding::Windows1252) {
        auto encoded = EncodeFromUtf8(keyword, TextEncoding::Windows1252);
        if (!encoded) {
            throw std::invalid_argument("\"" + keyword +
                                        "\" cannot be added: " + FilePath().string() +
                                        " is written in the Windows-1252 code page, which has "
                                        "no such letters");
        }
        keyword = std::move(*encoded);
    }
    bool added = false;
    if (!keyword.empty() && keywords_.IndexOf(keyword) < 0) {
        keywords_.SetSelectedIndex(keywords_.Add(std::move(keyword)));
        added = true;
    }
    SaveIgnoreList();
    return added;
}

void IgnoreList::RemoveCheckedKeywords() {
    for (const int index : keywords_.CheckedFromLast()) {
        keywords_.Delete(index);
    }
    SaveIgnoreList();
}

void IgnoreList::SaveIgnoreList() const {
    if (unread_) {
        throw FileError::UnreadNotOverwritten(FilePath());
    }
    keywords_.SaveToFile(FilePath());
}

}  // namespace pf
