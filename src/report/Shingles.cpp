/*
 * Turns article text into sorted sets of hashes and compares such sets. ShingleText takes the
 * cleaned words from ShingleWords, hashes each with HashWord, and combines the results with
 * HashShingle, or with HashSingleWord when the text is too short. Its final sort and removal of
 * duplicates give the form the rest relies on: HashOfSet depends on the order of the elements, and
 * JaccardIndex walks two sets side by side.
 */
#include "report/Shingles.h"

#include <algorithm>
#include <utility>

#include "common/CaseFolding.h"
#include "common/Encoding.h"
#include "common/TextFile.h"
#include "engine/ReplaceSynonyms.h"

namespace pf {

namespace {

// splitmix64's finaliser: every input bit reaches every output bit.
std::uint64_t Mix64(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return x;
}

constexpr std::uint64_t kSingleWordSalt = 0x5851F42D4C957F2DULL;

// Without the cast, bytes above 127 would be negative where char is signed, and letters beyond
// ASCII would count as blanks.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

// The bytes are folded in one by one with FNV-1a, and the finaliser then spreads the result over
// all 64 bits.
std::uint64_t HashWord(std::string_view cleanedWord) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;  // FNV-1a
    for (const char c : cleanedWord) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ULL;
    }
    return Mix64(hash);
}

// Reads exactly kShingleWords hashes from the pointer, so the caller must have that many left. The
// running hash is multiplied before the next word is added, which makes the order of the words
// matter.
std::uint64_t HashShingle(const std::uint64_t* wordHashes) {
    std::uint64_t hash = wordHashes[0];
    for (std::size_t i = 1; i < kShingleWords; ++i) {
        hash = Mix64(hash * 0x9E3779B97F4A7C15ULL + wordHashes[i]);
    }
    return hash;
}

// The salt keeps this value apart from the plain word hash that HashShingle starts from.
std::uint64_t HashSingleWord(std::uint64_t wordHash) {
    return Mix64(wordHash ^ kSingleWordSalt);
}

std::vector<std::string> ShingleWords(std::string_view fileBytes) {
    const std::string_view text = UpToNul(fileBytes);
    const TextEncoding encoding = DetectEncoding(text);
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) {
            ++i;
        }
        if (i > start) {
            const std::string cleaned = CleanWord(text.substr(start, i - start), encoding);
            // Dropping an empty word makes the words on either side of it neighbours, so they can
            // stand in the same shingle.
            if (!cleaned.empty()) {
                words.push_back(LookupKey(cleaned, encoding));
            }
        }
    }
    return words;
}

ArticleShingles ShingleText(std::string_view fileBytes) {
    const std::vector<std::string> words = ShingleWords(fileBytes);
    std::vector<std::uint64_t> wordHashes;
    wordHashes.reserve(words.size());
    for (const std::string& word : words) {
        wordHashes.push_back(HashWord(word));
    }
    ArticleShingles result;
    // Counts every word, repeats included, so it can exceed what the number of distinct shingles
    // suggests.
    result.words = words.size();
    // Three words give up to three single-word hashes; six words give 6 - 4 + 1 = 3 shingles,
    // starting at words 0, 1 and 2, before duplicates are removed.
    if (words.size() < kShingleWords) {
        for (const std::uint64_t hash : wordHashes) {
            result.shingles.push_back(HashSingleWord(hash));
        }
    } else {
        result.shingles.reserve(words.size() - kShingleWords + 1);
        for (std::size_t i = 0; i + kShingleWords <= words.size(); ++i) {
            result.shingles.push_back(HashShingle(&wordHashes[i]));
        }
    }
    // std::unique drops only equal neighbours, so the sort has to come first.
    std::sort(result.shingles.begin(), result.shingles.end());
    result.shingles.erase(std::unique(result.shingles.begin(), result.shingles.end()),
                          result.shingles.end());
    return result;
}

ArticleShingles ReadArticleShingles(const std::filesystem::path& path) {
    return ShingleText(ReadTextFile(path).text);
}

// The size goes into the starting value, and the elements are then chained in order, so equal sets
// give equal hashes only because a ShingleSet is sorted and free of duplicates.
std::uint64_t HashOfSet(const ShingleSet& shingles) {
    std::uint64_t hash = Mix64(shingles.size() + 0x243F6A8885A308D3ULL);
    for (const std::uint64_t shingle : shingles) {
        hash = Mix64(hash * 0x9E3779B97F4A7C15ULL + shingle);
    }
    return hash;
}

// Sorts the items by hash, walks each run of equal hashes, and compares the actual sets within a
// run. Sets fetched through setOf are held only while their run is worked on, and just one copy of
// each distinct set is kept.
std::vector<std::uint32_t> FirstOfIdenticalSets(
    const std::vector<std::uint64_t>& setHashes, const std::vector<bool>& hasSet,
    const std::function<ShingleSet(std::uint32_t item)>& setOf) {
    std::vector<std::uint32_t> first(setHashes.size(), kNoSet);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byHash;
    for (std::size_t item = 0; item < setHashes.size(); ++item) {
        if (hasSet[item]) {
            byHash.emplace_back(setHashes[item], static_cast<std::uint32_t>(item));
        }
    }
    // Pairs sort by hash and then by item number, so within a run the lowest item comes first and
    // becomes the one the others point to.
    std::sort(byHash.begin(), byHash.end());
    for (std::size_t start = 0; start < byHash.size();) {
        std::size_t end = start + 1;
        while (end < byHash.size() && byHash[end].first == byHash[start].first) {
            ++end;
        }
        // A hash nobody else has needs no comparison, so setOf is not called for it.
        if (end - start == 1) {
            first[byHash[start].second] = byHash[start].second;
            start = end;
            continue;
        }
        // The different sets met under this hash, each with the first item that holds it:
        // one, unless the hash collides.
        std::vector<std::pair<std::uint32_t, ShingleSet>> distinct;
        // If items 3, 5 and 9 share a hash and hold the sets A, B and A, then 3 and 5 map to
        // themselves and 9 maps to 3.
        for (std::size_t k = start; k < end; ++k) {
            const std::uint32_t item = byHash[k].second;
            ShingleSet set = setOf(item);
            const auto same = std::find_if(distinct.begin(), distinct.end(),
                                           [&](const auto& known) { return known.second == set; });
            if (same != distinct.end()) {
                first[item] = same->first;
            } else {
                first[item] = item;
                distinct.emplace_back(item, std::move(set));
            }
        }
        start = end;
    }
    return first;
}

// Both inputs must be sorted ascending without duplicates: the smaller front element is skipped
// until the two fronts match. {1, 2, 3} and {2, 3, 4} have 2 in common, giving 2 / (3 + 3 - 2) =
// 0.5. The early return avoids dividing zero by zero; with just one set empty the result is 0 by
// the formula.
double JaccardIndex(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b) {
    if (a.empty() && b.empty()) {
        return 0.0;
    }
    std::size_t common = 0;
    auto ia = a.begin();
    auto ib = b.begin();
    while (ia != a.end() && ib != b.end()) {
        if (*ia < *ib) {
            ++ia;
        } else if (*ib < *ia) {
            ++ib;
        } else {
            ++common;
            ++ia;
            ++ib;
        }
    }
    return static_cast<double>(common) / static_cast<double>(a.size() + b.size() - common);
}

}  // namespace pf
