/*
 * Exercises SortedCheckList: sorted insertion, lookup, loading and saving, and the way checks and
 * the selection move with their items. ExpectSorted is run after changes to test the order by the
 * list's own Compare, since that order ignores case and differs from plain byte order.
 */
#include "wordlists/SortedCheckList.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/FileError.h"
#include "common/Random.h"
#include "support/TempDir.h"

namespace pf {
namespace {

void ExpectSorted(const SortedCheckList& list) {
    for (int i = 1; i < list.Count(); ++i) {
        EXPECT_LE(list.Compare(list.Item(i - 1), list.Item(i)), 0)
            << "'" << list.Item(i - 1) << "' before '" << list.Item(i) << "'";
    }
}

TEST(SortedCheckListTest, AddKeepsItemsSortedIgnoringCase) {
    SortedCheckList list;
    for (const char* text : {"Zebra", "apple", "Mango", "banana", "APPLE", "", "cherry"}) {
        // Add returns the position where the item landed, which the next line uses to read it
        // back.
        const int index = list.Add(text);
        EXPECT_EQ(list.Item(index), text);
        ExpectSorted(list);
    }
    EXPECT_EQ(list.Count(), 7);
    EXPECT_EQ(list.Item(0), "");
    EXPECT_EQ(list.Item(list.Count() - 1), "Zebra");
    // "apple" and "APPLE" compare equal; both are kept, next to each other.
    EXPECT_EQ(list.Compare(list.Item(1), list.Item(2)), 0);
}

TEST(SortedCheckListTest, IndexOfFindsTheWholeItemIgnoringCase) {
    SortedCheckList list;
    // Words without "i": in a Turkish locale "I" and "i" are no case pair.
    list.Assign({"home loan", "Cheap", "ch-eap", "apple"});
    EXPECT_EQ(list.Item(list.IndexOf("CHEAP")), "Cheap");
    EXPECT_EQ(list.Item(list.IndexOf("Home Loan")), "home loan");
    // Neither the start of "home loan" nor the tail of "Cheap" counts as a match.
    EXPECT_EQ(list.IndexOf("home"), -1);
    EXPECT_EQ(list.IndexOf("heap"), -1);
    EXPECT_EQ(list.IndexOf(""), -1);
    EXPECT_EQ(SortedCheckList().IndexOf("x"), -1);
}

TEST(SortedCheckListTest, LoadSortsOnceAndAgreesWithAdd) {
    // A shuffled list with mixed case, non-ASCII text and bytes that are no valid UTF-8.
    std::vector<std::string> lines = {
        "delta", "Alpha",        "charlie",  "Bravo", "alpha",  "\xC3\xA9t\xC3\xA9",
        "",      "echo/Foxtrot", "\xFF\xFE", "zulu",  "Yankee", "b"};
    // The fixed seed gives the same list on each run, so a failure can be repeated.
    FixedRandom random(5);
    for (int i = 0; i < 300; ++i) {
        lines.push_back(std::string(1, static_cast<char>('a' + random.Below(26))) +
                        static_cast<char>('A' + random.Below(26)) +
                        std::to_string(random.Below(50)));
    }
    test::TempDir dir;
    std::string bytes;
    for (const auto& line : lines)
        bytes += line + "\n";
    const auto path = dir.Write("list.syn", bytes);

    SortedCheckList list;
    // The item and the selection must both be gone after the load, which replaces the content
    // instead of merging.
    list.Add("left over");
    list.SetSelectedIndex(0);
    list.LoadFromFile(path);
    EXPECT_EQ(list.Count(), static_cast<int>(lines.size()));
    EXPECT_EQ(list.SelectedIndex(), -1);
    ExpectSorted(list);
    // Both sides are sorted by bytes, so the comparison covers content and duplicates without
    // depending on the list's own order.
    auto items = list.Items();
    std::sort(items.begin(), items.end());
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(items, lines);  // nothing lost, nothing added
    // Add must find the right place in a list that was sorted by the load, so both have to use the
    // same ordering.
    for (const char* text : {"Charlie", "aa", "ZZZ", "\xC3\x89T\xC3\x89"}) {
        list.Add(text);
        ExpectSorted(list);
    }
}

TEST(SortedCheckListTest, ChecksAndSelectionFollowTheirItems) {
    SortedCheckList list;
    list.Assign({"b", "d", "f"});
    list.SetChecked(1, true);  // d
    list.SetSelectedIndex(2);  // f
    // The list is now a, b, d, f: the selection on f moves from 2 to 3 and the check on d from 1
    // to 2. Deleting "a" moves both back.
    EXPECT_EQ(list.Add("a"), 0);
    EXPECT_EQ(list.SelectedIndex(), 3);
    EXPECT_TRUE(list.IsChecked(2));
    EXPECT_FALSE(list.IsChecked(0));
    list.Delete(0);
    EXPECT_EQ(list.SelectedIndex(), 2);
    EXPECT_EQ(list.CheckedFromLast(), std::vector<int>{1});
    // Removes the selected f, which leaves no selection instead of passing it to a neighbour.
    list.Delete(2);
    EXPECT_EQ(list.SelectedIndex(), -1);
    list.SetAllChecked(true);
    // Indexes come highest first, so a caller can delete in this order without shifting the ones
    // still to come.
    EXPECT_EQ(list.CheckedFromLast(), (std::vector<int>{1, 0}));
    list.SetAllChecked(false);
    EXPECT_TRUE(list.CheckedFromLast().empty());
    EXPECT_THROW(list.Item(5), std::out_of_range);
    // Two items remain, so 2 is the first index past the end.
    EXPECT_THROW(list.SetSelectedIndex(2), std::out_of_range);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(SortedCheckListTest, SaveWritesEveryItemWithCrLf) {
    test::TempDir dir;
    SortedCheckList list;
    list.Assign({"b", "", "A"});
    list.SaveToFile(dir / "out.dat");
    // The empty item sorts first and is written as a bare line break. An empty list, saved over
    // the same file below, leaves zero bytes.
    EXPECT_EQ(test::ReadBytes(dir / "out.dat"), "\r\nA\r\nb\r\n");
    list.Clear();
    list.SaveToFile(dir / "out.dat");
    EXPECT_EQ(test::ReadBytes(dir / "out.dat"), "");
}

TEST(SortedCheckListTest, LoadKeepsBytesAndEmptyLines) {
    test::TempDir dir;
    // The 14 bytes include the literal's closing zero, which must not end up in "last". The single
    // \xE9 bytes aren't valid UTF-8 and have to survive unchanged.
    const auto path = dir.Write("l.dat", std::string("x\r\n\r\n\xE9t\xE9\rlast", 14));
    SortedCheckList list;
    list.LoadFromFile(path);
    auto items = list.Items();
    std::sort(items.begin(), items.end());
    // std::sort compares bytes as unsigned, so the item that starts with \xE9 comes after "x".
    EXPECT_EQ(items, (std::vector<std::string>{"", "last", "x", "\xE9t\xE9"}));
    EXPECT_THROW(list.LoadFromFile(dir / "missing.dat"), FileError);
}

}  // namespace
}  // namespace pf
