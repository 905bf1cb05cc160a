#pragma once

// The list behind each check list box of the word-list editors: byte strings kept sorted
// ascending, ignoring case, by the user locale's collation; equal items may repeat. Each item
// has a check mark (a choice for removal, never stored) and at most one item is selected.

#include <QCollator>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/ByteOrderMark.h"

namespace pf {

class SortedCheckList {
public:
    SortedCheckList();

    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& Item(int index) const;
    // Every item in list order.
    std::vector<std::string> Items() const;

    // The first item equal to text ignoring case (the whole text compared), or -1.
    int IndexOf(std::string_view text) const;
    // Inserts at the sorted place (after items that compare equal); returns the index.
    int Add(std::string text);
    void Delete(int index);
    void Clear();

    bool IsChecked(int index) const;
    void SetChecked(int index, bool checked);
    void SetAllChecked(bool checked);
    // The indexes of the checked items, from the last to the first.
    std::vector<int> CheckedFromLast() const;

    int SelectedIndex() const { return selected_; }
    // -1 selects nothing.
    void SetSelectedIndex(int index);

    // Replaces the items by these, sorted once; nothing checked or selected.
    void Assign(std::vector<std::string> lines);
    // Clear, then every line of the file (empty ones included), its byte-order mark kept for
    // SaveToFile. Throws FileError.
    void LoadFromFile(const std::filesystem::path& path);
    // Every item in list order, each followed by CR LF, in the form of the file the list was
    // read from (see common/ByteOrderMark.h). Throws FileError naming the file.
    void SaveToFile(const std::filesystem::path& path) const;
    // The byte-order mark of the list's file, for a list whose lines were read elsewhere.
    void SetFileMark(ByteOrderMark mark) { fileMark_ = mark; }

    // Negative, zero or positive as a sorts before, with or after b.
    int Compare(std::string_view a, std::string_view b) const;

private:
    struct Entry {
        std::string text;
        bool checked = false;
    };

    void CheckIndex(int index) const;

    QCollator collator_;
    // The "C" locale collates by code point and its sort keys do not ignore case, so keys are
    // then made from the case-folded text.
    bool foldForKeys_ = false;
    std::vector<Entry> items_;
    int selected_ = -1;
    ByteOrderMark fileMark_ = ByteOrderMark::None;
};

}  // namespace pf
