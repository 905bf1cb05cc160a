#pragma once

// A synthetic corpus for the benchmarks: source articles for the swap and for the synonym
// replacement, synonym lists of any size and a list of keywords to ignore. Everything is drawn
// from a fixed seed, so two runs measure the same input.

#include <cstddef>
#include <filesystem>

namespace pf::bench {

struct SwapCorpus {
    std::size_t files = 100;
    std::size_t paragraphsPerFile = 100;  // 10,000 paragraphs in all
};

struct SynonymCorpus {
    std::size_t articles = 1000;
    std::size_t wordsPerArticle = 500;
    std::size_t vocabulary = 1000;  // the words the articles are made of
};

// Articles as real text has them: sentences of vocabulary words, capitals and punctuation,
// and among them web addresses and "and/or" (words that hold "/").
struct RealTextCorpus {
    std::size_t articles = 4000;
    std::size_t bytesPerArticle = 5000;
    std::size_t vocabulary = 2000;
};

// Writes the articles; returns their size in bytes.
std::size_t WriteRealTextSources(const std::filesystem::path& folder, const RealTextCorpus& corpus);

// A synonym list of `groups` lines of five members, of which `hitting` groups hold the first
// hitting * 5 vocabulary words, spread evenly through the list; the others hold words that no
// article has. Lists of any size with the same `hitting` give the same replacements to make.
void WriteHitList(const std::filesystem::path& file, std::size_t hitting, std::size_t groups);

// Source articles of one paragraph per line, blank lines between them. Returns the pool's
// size in bytes (the non-blank lines).
std::size_t WriteSwapSources(const std::filesystem::path& folder, const SwapCorpus& corpus);

// Articles of vocabulary words, some capitalised or followed by a full stop, about 60 words
// to a line.
void WriteSynonymSources(const std::filesystem::path& folder, const SynonymCorpus& corpus);

// A synonym list of `groups` lines of five members. The first 200 groups hold the articles'
// vocabulary (five words each); they are spread evenly through a larger list, whose other
// groups are words that never occur in the articles. So every list size gives the same
// replacements to make, and only the look-up differs.
void WriteSynonymList(const std::filesystem::path& file, const SynonymCorpus& corpus,
                      std::size_t groups);

// English articles for the English dictionary: each a title and four to eight paragraphs of
// four to eight sentences, drawn at random (from a fixed seed) from the definitions and examples
// in WordNet's data files in `wordNetFolder`, about 2,300 bytes an article. Articles share a
// sentence now and then, as real ones share a phrase, but are otherwise unlike each other.
void WriteEnglishArticles(const std::filesystem::path& folder, std::size_t articles,
                          const std::filesystem::path& wordNetFolder);

// Ten vocabulary words as keywords to ignore.
void WriteIgnoredKeywords(const std::filesystem::path& file);

}  // namespace pf::bench
