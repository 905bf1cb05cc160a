#pragma once

// How different a set of output articles is from the source articles it came from, and from
// each other. GUI-free: the window and the command line call it and show the result.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pf {

struct OutputScore {
    // The file's path as the system spells it: a std::filesystem::path would also hold each of
    // its parts, several times the memory at hundreds of thousands of outputs.
    std::string path;
    std::size_t words = 0;  // 0: the article is empty and has no uniqueness
    // Share of the article's distinct shingles found in no source, in percent.
    double uniqueness = 0;
    // The most alike other output among those compared exactly, when one shares anything; of
    // equally alike ones, the lowest-numbered. An output with an identical twin (the same
    // shingles) has the lowest-numbered twin. Any other output is compared with every output
    // that shares a band key with it (MinHash.h: every one alike by 70 % or more, nearly
    // surely), so its closest is the most alike of them all, as long as none of its band's
    // buckets holds more than kMaxBucket outputs (twins counting once); in a larger bucket, a
    // mass of near-identical outputs, it is compared with the kMaxBucket - 1 next to it in the
    // bucket, those that share the most other bands with it.
    std::optional<std::size_t> closest;  // index into UniquenessReport::outputs
    double resemblance = 0;              // Jaccard index with the closest, in percent

    bool IsEmpty() const { return words == 0; }
};

struct UniquenessSummary {
    std::size_t outputs = 0;
    std::optional<double> median;       // of the articles that are not empty
    std::optional<std::size_t> lowest;  // index of the least unique one
    // Pairs resembling each other by 50 % or more, among the pairs compared; when a mass of
    // near-identical outputs was compared only in part, there are at least that many.
    std::size_t alikePairs = 0;
    bool alikePairsAtLeast = false;
};

struct UniquenessReport {
    std::vector<OutputScore> outputs;  // in the order given
    UniquenessSummary summary;
};

// Resemblance from which two outputs count as alike, in percent.
inline constexpr double kAlikeResemblance = 50.0;

enum class ReportStage { ReadingSources, ScoringOutputs, ComparingOutputs };

// What the measure reports while it works. Called on the thread that called
// MeasureUniqueness, never from its workers.
class ReportProgress {
public:
    virtual ~ReportProgress() = default;
    virtual void Progress(ReportStage stage, std::size_t done, std::size_t total) = 0;
    virtual bool CancelRequested() const { return false; }
};

struct ReportOptions {
    unsigned threads = 0;  // 0: one per core
    // Shingles kept in memory for the exact comparisons (8 bytes each): the outputs' sets as
    // they are first read, while they fit; the sets of the rest are read again when compared.
    // 64 Mi shingles (512 MiB) hold the outputs of a run of 100,000 articles of 600 words.
    std::size_t cachedShingles = std::size_t{64} * 1024 * 1024;
};

// Measures every output against the union of the sources and finds each output's closest other
// output. Returns nothing when progress asked to cancel. Throws FileError naming a file that
// cannot be read. The outputs' paths are taken into the report (a caller that moves them in
// holds them once: at 250,000 outputs, tens of megabytes).
std::optional<UniquenessReport> MeasureUniqueness(std::vector<std::string> outputs,
                                                  const std::vector<std::filesystem::path>& sources,
                                                  ReportProgress& progress,
                                                  const ReportOptions& options = {});

// Indices of the outputs, the least unique first; empty articles last; ties by path in natural
// order ("copy 2" before "copy 10", folder by folder: NaturalOrder.h).
std::vector<std::size_t> OrderByUniqueness(const UniquenessReport& report);

// The .txt files below a folder, by the rules and in the order of the article folder scan.
// Throws FileError when the folder cannot be read.
std::vector<std::string> ListArticleFiles(const std::string& folder);

// How many non-empty outputs fall in each tenth of the uniqueness scale: [0, 10), [10, 20), ...
// [90, 100], by the whole percentages shown (so 9.7 % counts with 9 %).
std::array<std::size_t, 10> UniquenessHistogram(const UniquenessReport& report);

// A percentage as shown: a whole number, never more than the value ("99 %" for 99.7), so an
// article is never called more unique than it is.
std::string WholePercent(double percent);

// A count as a person reads it. The command line groups its thousands with commas
// ("336,995,815"), whatever the locale; the window groups them as the user's locale does.
using NumberText = std::function<std::string(std::uint64_t)>;
std::string GroupedWithCommas(std::uint64_t number);

// "Uniqueness: median 74 %, lowest 41 % (dogs17.txt), 3 pairs of outputs alike" ("at least
// 3 pairs" when a mass of outputs was compared in part), the counts written by `number`.
std::string SummaryLine(const UniquenessReport& report,
                        const NumberText& number = GroupedWithCommas);

}  // namespace pf
