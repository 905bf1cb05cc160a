/*
 * Keeps byte strings in the order of a case-insensitive collator and carries a check mark with
 * each of them and one selected index for the whole list. Look-up and insertion are binary
 * searches over that order, so Add and Assign must both leave the items as the collator would sort
 * them. Text is decoded only for comparing; the stored bytes stay as they came. Changes to the
 * items also adjust the selection, while the file's mark outlives Clear and Assign and is used
 * again on saving.
 */
#include "wordlists/SortedCheckList.h"

#include <QCollatorSortKey>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "common/Encoding.h"
#include "common/TextFile.h"

namespace pf {

namespace {

// The letters of an item, so that items of a Windows-1252 file sort by their letters too.
QString Decode(std::string_view bytes) {
    const std::string text = ToValidUtf8(bytes);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

SortedCheckList::SortedCheckList() : collator_(QLocale::system()) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    foldForKeys_ = collator_.locale().language() == QLocale::C;
}

void SortedCheckList::CheckIndex(int index) const {
    // With 3 items, 0 to 2 pass. The -1 that IndexOf returns for a miss throws here, so callers
    // must test for it first.
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("list index " + std::to_string(index) + " out of range (" +
                                std::to_string(Count()) + " items)");
    }
}

const std::string& SortedCheckList::Item(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].text;
}

std::vector<std::string> SortedCheckList::Items() const {
    std::vector<std::string> texts;
    texts.reserve(items_.size());
    for (const auto& entry : items_) {
        texts.push_back(entry.text);
    }
    return texts;
}

int SortedCheckList::Compare(std::string_view a, std::string_view b) const {
    return collator_.compare(Decode(a), Decode(b));
}

int SortedCheckList::IndexOf(std::string_view text) const {
    // Items equal to text ignoring case sit together at the place where text would go.
    const QString wanted = Decode(text);
    // Skips the items that sort before the wanted text, so the first of several equal ones is
    // found. In "apple", "Bean", "bean", "cat", looking for "BEAN" stops at 1.
    const auto first = std::partition_point(items_.begin(), items_.end(), [&](const Entry& e) {
        return collator_.compare(Decode(e.text), wanted) < 0;
    });
    if (first != items_.end() && collator_.compare(Decode(first->text), wanted) == 0) {
        return static_cast<int>(first - items_.begin());
    }
    return -1;
}

int SortedCheckList::Add(std::string text) {
    const QString added = Decode(text);
    // Unlike IndexOf, this passes over equal items too: "BEAN" added to "apple", "Bean", "bean",
    // "cat" goes in at 3, after both.
    const auto place = std::partition_point(items_.begin(), items_.end(), [&](const Entry& e) {
        return collator_.compare(Decode(e.text), added) <= 0;
    });
    const int index = static_cast<int>(place - items_.begin());
    items_.insert(place, Entry{std::move(text), false});
    // An item at or past the insertion point moved up by one. With nothing selected, -1 is below
    // any index and stays as it is.
    if (selected_ >= index) {
        ++selected_;  // the selection stays on the same item
    }
    return index;
}

void SortedCheckList::Delete(int index) {
    CheckIndex(index);
    items_.erase(items_.begin() + index);
    // Deleting the selected item selects nothing, rather than the item that slides into its place.
    // Deleting item 1 while 3 is selected leaves 2 selected, which is the same item.
    if (selected_ == index) {
        selected_ = -1;
    } else if (selected_ > index) {
        --selected_;
    }
}

void SortedCheckList::Clear() {
    items_.clear();
    selected_ = -1;
}

bool SortedCheckList::IsChecked(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].checked;
}

void SortedCheckList::SetChecked(int index, bool checked) {
    CheckIndex(index);
    items_[static_cast<std::size_t>(index)].checked = checked;
}

void SortedCheckList::SetAllChecked(bool checked) {
    for (auto& entry : items_) {
        entry.checked = checked;
    }
}

std::vector<int> SortedCheckList::CheckedFromLast() const {
    std::vector<int> checked;
    // Going from the last down lets a caller delete by these indexes in turn: with 4 and 2
    // checked, removing 4 first does not shift 2.
    for (int i = Count() - 1; i >= 0; --i) {
        if (items_[static_cast<std::size_t>(i)].checked) {
            checked.push_back(i);
        }
    }
    return checked;
}

void SortedCheckList::SetSelectedIndex(int index) {
    if (index != -1) {
        CheckIndex(index);
    }
    selected_ = index;
}

void SortedCheckList::Assign(std::vector<std::string> lines) {
    // One collation key per line and one sort, rather than a search and an insertion per line.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(lines.size());
    for (const auto& line : lines) {
        const QString text = Decode(line);
        keys.push_back(collator_.sortKey(foldForKeys_ ? text.toCaseFolded() : text));
    }
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indexes rather than lines, so that each key stays matched to its line. Being stable,
    // it keeps equal lines in their given order, as adding them one by one would: "b", "a", "B"
    // gives the order 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
        return keys[a].compare(keys[b]) < 0;
    });
    keys.clear();
    items_.clear();
    items_.reserve(lines.size());
    for (const std::size_t i : order) {
        items_.push_back(Entry{std::move(lines[i]), false});
    }
    selected_ = -1;
}

void SortedCheckList::LoadFromFile(const std::filesystem::path& path) {
    // Runs before the read, so the list is left empty when the read throws.
    Clear();
    TextFileContents contents = ReadTextFile(path);
    Assign(SplitLines(contents.text));
    fileMark_ = contents.mark;
}

void SortedCheckList::SaveToFile(const std::filesystem::path& path) const {
    WriteTextLines(path, Items(), fileMark_);
}

}  // namespace pf
