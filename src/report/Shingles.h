#pragma once

// The shingles of an article: every run of four words, as 64-bit hashes. Two articles share a
// shingle when they hold the same four words in a row, whatever their case, the punctuation
// that the synonym look-up ignores, or the line breaks and blanks between them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// Distinct shingle hashes, sorted ascending.
using ShingleSet = std::vector<std::uint64_t>;

// How many words make a shingle. Texts of fewer words are compared by their single words.
inline constexpr std::size_t kShingleWords = 4;

struct ArticleShingles {
    ShingleSet shingles;  // four-word shingles, or the words themselves for a short text
    std::size_t words = 0;
};

// The words of an article file's bytes (up to a NUL byte, in the file's own encoding) split at
// blanks (bytes of code 32 or less), each cleaned as the synonym look-up cleans a word and
// given as its look-up key, so case and encoding make no difference. A word that cleaning
// leaves empty is dropped.
std::vector<std::string> ShingleWords(std::string_view fileBytes);

ArticleShingles ShingleText(std::string_view fileBytes);

// The hash of one cleaned word, and of four words in a row. A text's single words and its
// four-word shingles hash apart, so a short text never meets a long one by accident.
std::uint64_t HashWord(std::string_view cleanedWord);
std::uint64_t HashShingle(const std::uint64_t* wordHashes);
std::uint64_t HashSingleWord(std::uint64_t wordHash);

// Reads and shingles one article file. Throws FileError naming the file when it cannot be read.
ArticleShingles ReadArticleShingles(const std::filesystem::path& path);

// A hash of a whole set: outputs with the same shingles have the same one, so identical outputs
// are found without comparing them in pairs.
std::uint64_t HashOfSet(const ShingleSet& shingles);

// Marks an item without a set in FirstOfIdenticalSets.
inline constexpr std::uint32_t kNoSet = 0xFFFFFFFF;

// For each item with a set (hasSet[item]), the lowest-numbered item whose set equals its own:
// itself when none before it has the same set; kNoSet for an item without one. Items are
// grouped by their sets' hashes (setHashes[item]), and setOf(item) is asked only for items
// that share a hash with another, so that two different sets whose hashes collide never count
// as the same.
std::vector<std::uint32_t> FirstOfIdenticalSets(
    const std::vector<std::uint64_t>& setHashes, const std::vector<bool>& hasSet,
    const std::function<ShingleSet(std::uint32_t item)>& setOf);

// |a ∩ b| / |a ∪ b| of two sorted sets; 0 when both are empty.
double JaccardIndex(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b);
inline double JaccardIndex(const ShingleSet& a, const ShingleSet& b) {
    return JaccardIndex(std::span<const std::uint64_t>(a), std::span<const std::uint64_t>(b));
}

}  // namespace pf
