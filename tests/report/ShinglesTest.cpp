#include <gtest/gtest.h>

#include "report/ShingleHashSet.h"
#include "report/Shingles.h"

namespace pf {
namespace {

using Strings = std::vector<std::string>;

struct WordsCase {
    const char* name;
    std::string bytes;
    Strings words;
};

TEST(ShingleWords, SplitAtBlanksCleanedAndFolded) {
    // Cleaning removes characters inside a word without splitting it, so "well-known" becomes one
    // word. The NUL case passes its length of 13 because a string built from the bare literal
    // would already stop at the NUL.
    const std::vector<WordsCase> cases = {
        {"blanks of every kind",
         "one  two\tthree\r\nfour\n\nfive",
         {"one", "two", "three", "four", "five"}},
        {"case and cleaned punctuation",
         "The (Dog). Ran? well-known;",
         {"the", "dog", "ran", "wellknown"}},
        {"commas and quotes stay", "big, \"small\" it's", {"big,", "\"small\"", "it's"}},
        {"punctuation alone is no word", "a - ... ( ) b", {"a", "b"}},
        {"a NUL byte ends the text", std::string("one two\0three", 13), {"one", "two"}},
        {"letters beyond ASCII fold", "\xC3\x89LAN \xC3\xA9lan", {"\xC3\xA9lan", "\xC3\xA9lan"}},
        {"a Windows-1252 file means the same letters",
         "Caf\xE9 \xBFQu\xE9?",
         {"caf\xC3\xA9", "qu\xC3\xA9"}},
        {"the inverted question mark of UTF-8", "\xC2\xBFQu\xC3\xA9?", {"qu\xC3\xA9"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShingleWords(c.bytes), c.words) << c.name;
    }
}

// A text of n words has n - 3 runs of four: "a b c d e" gives abcd and bcde. The eight words below
// give five runs, of which abcd occurs twice, leaving 4.
TEST(ShingleText, FourWordRunsAsDistinctSortedHashes) {
    const ArticleShingles five = ShingleText("a b c d e");
    EXPECT_EQ(five.words, 5u);
    EXPECT_EQ(five.shingles.size(), 2u);
    EXPECT_TRUE(std::is_sorted(five.shingles.begin(), five.shingles.end()));

    // A repeated run counts once; order matters within a shingle.
    EXPECT_EQ(ShingleText("a b c d a b c d").shingles.size(), 4u);  // abcd bcda cdab dabc
    EXPECT_NE(ShingleText("a b c d").shingles, ShingleText("d c b a").shingles);
    // Case, cleaned punctuation and line breaks make no difference.
    EXPECT_EQ(ShingleText("The dog. ran\r\nhome").shingles,
              ShingleText("the DOG ran home").shingles);
}

// With fewer than four words there is no run to hash, so the distinct words stand in: "dog cat
// dog" counts 3 words but 2 hashes.
TEST(ShingleText, ShortTextsAreComparedByTheirWords) {
    const ArticleShingles three = ShingleText("dog cat dog");
    EXPECT_EQ(three.words, 3u);
    EXPECT_EQ(three.shingles.size(), 2u);
    // Single words never meet four-word shingles.
    const ArticleShingles four = ShingleText("dog dog dog dog");
    EXPECT_EQ(four.shingles.size(), 1u);
    EXPECT_EQ(JaccardIndex(ShingleText("dog").shingles, four.shingles), 0.0);
    EXPECT_TRUE(ShingleText(" \r\n ").shingles.empty());
}

TEST(JaccardIndex, SharedOverUnion) {
    EXPECT_DOUBLE_EQ(JaccardIndex({1, 2, 3, 4}, {3, 4, 5, 6}), 2.0 / 6.0);
    EXPECT_DOUBLE_EQ(JaccardIndex({1, 2}, {1, 2}), 1.0);
    EXPECT_DOUBLE_EQ(JaccardIndex({1}, {2}), 0.0);
    EXPECT_DOUBLE_EQ(JaccardIndex(ShingleSet{}, ShingleSet{}), 0.0);
    EXPECT_DOUBLE_EQ(JaccardIndex({}, {7}), 0.0);
}

TEST(ShingleHashSet, HoldsWhatWasInsertedThroughGrowth) {
    ShingleHashSet set;
    for (std::uint64_t i = 0; i < 5000; ++i) {
        // The multiplier is odd, so the products stay distinct even though they wrap at 64 bits.
        // Each is inserted twice to show that duplicates do not count towards the size.
        set.Insert(i * 0x9E3779B97F4A7C15ULL);  // 0 included
        set.Insert(i * 0x9E3779B97F4A7C15ULL);
    }
    EXPECT_EQ(set.size(), 5000u);
    for (std::uint64_t i = 0; i < 5000; ++i) {
        ASSERT_TRUE(set.Contains(i * 0x9E3779B97F4A7C15ULL)) << i;
        ASSERT_FALSE(set.Contains(i * 0x9E3779B97F4A7C15ULL + 1)) << i;
    }
    // A set that has had no insert must answer lookups too, and must not report 0 as present.
    EXPECT_FALSE(ShingleHashSet().Contains(0));
    EXPECT_FALSE(ShingleHashSet().Contains(42));
}

// Equal hashes only suggest equal sets: the sets decide, so a collision never makes two
// different outputs identical. Items 0, 1, 2 and 4 share a hash; 0 and 2 hold the same set, 1
// and 4 a set of their own each; 3 is alone under its hash and 5 has no set.
TEST(FirstOfIdenticalSets, EqualHashesCountOnlyWhenTheSetsAreEqual) {
    const std::vector<ShingleSet> sets = {{1, 2}, {3}, {1, 2}, {7}, {4, 5, 6}, {}};
    const std::vector<std::uint64_t> hashes = {42, 42, 42, 9, 42, 42};
    const std::vector<bool> hasSet = {true, true, true, true, true, false};
    std::vector<std::uint32_t> asked;
    const std::vector<std::uint32_t> first =
        FirstOfIdenticalSets(hashes, hasSet, [&](std::uint32_t item) {
            asked.push_back(item);
            return sets[item];
        });
    EXPECT_EQ(first, (std::vector<std::uint32_t>{0, 1, 0, 3, 4, kNoSet}));
    // An item alone under its hash, or without a set, is never read.
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{0, 1, 2, 4}));
}

}  // namespace
}  // namespace pf
