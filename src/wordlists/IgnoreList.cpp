#include "wordlists/IgnoreList.h"

#include "common/FileError.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "wordlists/TypedText.h"

namespace pf {

IgnoreList::IgnoreList(std::filesystem::path appFolder) : appFolder_(std::move(appFolder)) {}

void IgnoreList::StartupLoad() {
    unread_ = true;
    ByteOrderMark mark = ByteOrderMark::None;
    keywords_.Assign(ReadTextLinesIfExists(FilePath(), &mark));
    keywords_.SetFileMark(mark);
    unread_ = false;
}

bool IgnoreList::AddIgnoredKeyword(std::string_view text) {
    std::string keyword = TypedTextForList(TrimBlanks(text), keywords_, FilePath());
    bool added = false;
    if (!keyword.empty() && keywords_.IndexOf(keyword) < 0) {
        keywords_.SetSelectedIndex(keywords_.Add(std::move(keyword)));
        added = true;
    }
    SaveIgnoreList();
    return added;
}

void IgnoreList::RemoveCheckedKeywords() {
    // Highest index first, so that a deletion never shifts an index still to come.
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
