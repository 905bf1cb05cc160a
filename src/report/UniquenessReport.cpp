/*
 * Scores output articles against source articles and against one another by their shingle hashes.
 * MeasureUniqueness runs its stages in a fixed order: the sources are merged into one hash set,
 * the outputs are scored against it and given band keys, the band keys yield candidate pairs, and
 * those pairs are compared exactly. Parallel work shares results under a mutex or writes to slots
 * that belong to one item or one worker. A stage that does not complete ends the whole measure
 * without a report. The ordering, histogram and text line work from the finished report alone and
 * read no files.
 */
#include "report/UniquenessReport.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <unordered_map>

#include "common/TextFile.h"
#include "engine/ArticleScan.h"
#include "report/MinHash.h"
#include "report/ParallelWork.h"
#include "report/ShingleHashSet.h"
#include "report/Shingles.h"

namespace pf {

namespace {

// The shingle sets most recently used in the exact comparisons, up to a number of shingles;
// the least recently used go first. The pairs come sorted, so an article's set is mostly
// wanted again soon after.
class ShingleCache {
public:
    ShingleCache(const std::vector<std::filesystem::path>& paths, std::size_t budget)
        : paths_(paths), budget_(budget) {}

    // Serves the set from memory, or reads the article and puts it at the front. The reference
    // points into a list node, so it survives reordering but dies when a later Get drops that
    // entry.
    const ShingleSet& Get(std::uint32_t item) {
        if (const auto found = index_.find(item); found != index_.end()) {
            // splice relinks the node without copying it or invalidating iterators, so index_
            // needs no update.
            entries_.splice(entries_.begin(), entries_, found->second);
            return found->second->second;
        }
        ShingleSet shingles = ReadArticleShingles(paths_[item]).shingles;
        // Counted before the move below, which leaves the local set unspecified.
        held_ += shingles.size();
        entries_.emplace_front(item, std::move(shingles));
        index_[item] = entries_.begin();
        // Never drop the two newest: a pair's sets are both in use.
        while (held_ > budget_ && entries_.size() > 2) {
            // Size and key are read before pop_back destroys the entry. With a budget of 100 and
            // three sets of 60, the total falls from 180 to 120 and the loop stops at two entries,
            // still over budget.
            held_ -= entries_.back().second.size();
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
        return entries_.front().second;
    }

private:
    // A reference, so the vector of paths must outlive the cache.
    const std::vector<std::filesystem::path>& paths_;
    std::size_t budget_;
    std::size_t held_ = 0;
    // Most recently used first. A list is needed because index_ stores iterators, which must stay
    // valid while other entries come and go.
    std::list<std::pair<std::uint32_t, ShingleSet>> entries_;
    std::unordered_map<std::uint32_t, std::list<std::pair<std::uint32_t, ShingleSet>>::iterator>
        index_;
};

// An exactly compared pair; a and b are positions in UniquenessReport::outputs.
struct ComparedPair {
    std::uint32_t a;
    std::uint32_t b;
    double resemblance;  // percent
};

// Keeps just the path of each row the folder scan hands over.
class CollectingScan : public ScanObserver {
public:
    void AddRow(SourceArticle row) override { files.emplace_back(row.FullPath); }
    void ServiceUserInterface() override {}
    std::vector<std::filesystem::path> files;
};

// whole must not be zero; ScoreOutputs returns early for an article without shingles. For example,
// 3 of 8 gives 37.5.
double Percent(std::size_t part, std::size_t whole) {
    return static_cast<double>(part) * 100.0 / static_cast<double>(whole);
}

// The union of the sources' shingles, and of their words for outputs too short for a shingle.
std::optional<ShingleHashSet> ReadSources(const std::vector<std::filesystem::path>& sources,
                                          ReportProgress& progress, unsigned threads) {
    ShingleHashSet known;
    std::mutex mutex;
    ParallelWork work;
    work.items = sources.size();
    work.threads = threads;
    work.process = [&](std::size_t item, unsigned) {
        const std::vector<std::string> words = ShingleWords(ReadFileBytes(sources[item]));
        std::vector<std::uint64_t> hashes;
        std::vector<std::uint64_t> wordHashes;
        wordHashes.reserve(words.size());
        for (const std::string& word : words) {
            wordHashes.push_back(HashWord(word));
            hashes.push_back(HashSingleWord(wordHashes.back()));
        }
        // Adding on the left avoids the unsigned wrap-around that subtracting kShingleWords from a
        // shorter length would cause. A text with fewer words than that adds single-word hashes
        // only.
        for (std::size_t i = 0; i + kShingleWords <= wordHashes.size(); ++i) {
            hashes.push_back(HashShingle(&wordHashes[i]));
        }
        // Files are read and hashed outside the lock, so workers wait for each other just while
        // inserting.
        const std::lock_guard lock(mutex);
        for (const std::uint64_t hash : hashes) {
            known.Insert(hash);
        }
    };
    work.progress = [&](std::size_t done) {
        progress.Progress(ReportStage::ReadingSources, done, sources.size());
    };
    work.cancelRequested = [&] { return progress.CancelRequested(); };
    // A partly filled set is thrown away: scored against only some of the sources, outputs would
    // look more unique than they are.
    if (!RunParallel(work)) {
        return std::nullopt;
    }
    return known;
}

// Uniqueness and band keys of every output.
bool ScoreOutputs(const ShingleHashSet& known, UniquenessReport& report,
                  std::vector<BandKeys>& bands, std::vector<bool>& hasBands,
                  ReportProgress& progress, unsigned threads) {
    const MinHasher hasher;
    bands.assign(report.outputs.size(), BandKeys{});
    std::vector<char> nonEmpty(report.outputs.size(), 0);  // vector<bool> is not thread-safe
    ParallelWork work;
    work.items = report.outputs.size();
    work.threads = threads;
    work.process = [&](std::size_t item, unsigned) {
        OutputScore& score = report.outputs[item];
        const ArticleShingles article = ReadArticleShingles(score.path);
        score.words = article.words;
        // The score keeps its defaults and the nonEmpty flag stays 0, which marks the band keys of
        // this item as unset.
        if (article.shingles.empty()) {
            return;
        }
        // With 200 distinct shingles of which 150 are in no source, the uniqueness is 75.
        const auto unseen = std::count_if(article.shingles.begin(), article.shingles.end(),
                                          [&](std::uint64_t s) { return !known.Contains(s); });
        score.uniqueness = Percent(static_cast<std::size_t>(unseen), article.shingles.size());
        bands[item] = hasher.Bands(article.shingles);
        nonEmpty[item] = 1;
    };
    work.progress = [&](std::size_t done) {
        progress.Progress(ReportStage::ScoringOutputs, done, report.outputs.size());
    };
    work.cancelRequested = [&] { return progress.CancelRequested(); };
    const bool completed = RunParallel(work);
    hasBands.assign(nonEmpty.begin(), nonEmpty.end());
    return completed;
}

// The exact resemblance of every candidate pair that shares anything.
std::optional<std::vector<ComparedPair>> ComparePairs(
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& candidates,
    const std::vector<std::filesystem::path>& paths, ReportProgress& progress,
    const ReportOptions& options) {
    // Settled before the work starts, because caches and found have one slot for each worker
    // number.
    const unsigned workers = WorkerCount(options.threads);
    // Contiguous runs of the sorted pairs keep each worker's cache on the same articles.
    constexpr std::size_t kChunk = 2048;
    // Rounds up, so the last chunk may be short: 5000 pairs make 3 chunks, the last holding pairs
    // 4096 to 4999. No candidates means no chunks.
    const std::size_t chunks = (candidates.size() + kChunk - 1) / kChunk;
    std::vector<ShingleCache> caches;
    std::vector<std::vector<ComparedPair>> found(workers);
    for (unsigned i = 0; i < workers; ++i) {
        // The shingle budget is split evenly between the workers. The vector is complete before
        // any cache is filled, so its growth never relocates a cache whose index already holds
        // iterators.
        caches.emplace_back(paths, std::max<std::size_t>(options.cachedShingles / workers, 1));
    }
    ParallelWork work;
    work.items = chunks;
    work.threads = workers;
    work.process = [&](std::size_t chunk, unsigned worker) {
        const std::size_t end = std::min(candidates.size(), (chunk + 1) * kChunk);
        for (std::size_t i = chunk * kChunk; i < end; ++i) {
            const auto [a, b] = candidates[i];
            // Copied: reading b may push a out of the cache.
            const ShingleSet first = caches[worker].Get(a);
            const double index = JaccardIndex(first, caches[worker].Get(b));
            // Pairs with nothing in common are dropped, so an output that shares nothing with its
            // candidates ends up without a closest one.
            if (index > 0) {
                found[worker].push_back({a, b, index * 100.0});
            }
        }
    };
    work.progress = [&](std::size_t done) {
        // done counts chunks, so it is turned into pairs and capped: 3 chunks of 2048 would
        // otherwise show 6144 of 5000.
        progress.Progress(ReportStage::ComparingOutputs, std::min(done * kChunk, candidates.size()),
                          candidates.size());
    };
    work.cancelRequested = [&] { return progress.CancelRequested(); };
    if (!RunParallel(work)) {
        return std::nullopt;
    }
    std::vector<ComparedPair> pairs;
    for (auto& part : found) {
        pairs.insert(pairs.end(), part.begin(), part.end());
    }
    return pairs;
}

// Equal resemblances go to the lower index, so the result does not depend on the order in which
// the workers' pairs were joined. After 40 % with output 7, 40 % with output 3 replaces it.
void KeepClosest(OutputScore& score, std::uint32_t other, double resemblance) {
    if (!score.closest || resemblance > score.resemblance ||
        (resemblance == score.resemblance && other < *score.closest)) {
        score.closest = other;
        score.resemblance = resemblance;
    }
}

// Empty articles count in outputs but take no part in the median or the lowest.
UniquenessSummary Summarise(const UniquenessReport& report,
                            const std::vector<ComparedPair>& pairs) {
    UniquenessSummary summary;
    summary.outputs = report.outputs.size();
    std::vector<double> values;
    for (std::size_t i = 0; i < report.outputs.size(); ++i) {
        const OutputScore& score = report.outputs[i];
        if (score.IsEmpty()) {
            continue;
        }
        values.push_back(score.uniqueness);
    }
    const std::vector<std::size_t> order = OrderByUniqueness(report);
    // Empty articles sort last, so an empty one in front means that all are empty.
    if (!order.empty() && !report.outputs[order.front()].IsEmpty()) {
        summary.lowest = order.front();
    }
    if (!values.empty()) {
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        // For 20, 40, 70 and 90 the middle index is 2, and the median is (40 + 70) / 2 = 55.
        summary.median =
            values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
    }
    // Only pairs that became candidates can be counted here.
    summary.alikePairs = static_cast<std::size_t>(
        std::count_if(pairs.begin(), pairs.end(),
                      [](const ComparedPair& p) { return p.resemblance >= kAlikeResemblance; }));
    return summary;
}

}  // namespace

std::optional<UniquenessReport> MeasureUniqueness(const std::vector<std::filesystem::path>& outputs,
                                                  const std::vector<std::filesystem::path>& sources,
                                                  ReportProgress& progress,
                                                  const ReportOptions& options) {
    const std::optional<ShingleHashSet> known = ReadSources(sources, progress, options.threads);
    if (!known) {
        return std::nullopt;
    }
    UniquenessReport report;
    for (const auto& path : outputs) {
        OutputScore score;
        score.path = path;
        report.outputs.push_back(std::move(score));
    }
    std::vector<BandKeys> bands;
    std::vector<bool> hasBands;
    if (!ScoreOutputs(*known, report, bands, hasBands, progress, options.threads)) {
        return std::nullopt;
    }
    // Candidates carry positions in bands, which match those in report.outputs and in outputs.
    // ComparePairs can therefore look up paths by the same numbers.
    const auto candidates = CandidatePairs(bands, hasBands);
    bands = {};
    const auto pairs = ComparePairs(candidates, outputs, progress, options);
    if (!pairs) {
        return std::nullopt;
    }
    // Each pair is stored once, so both of its outputs are updated.
    for (const ComparedPair& pair : *pairs) {
        KeepClosest(report.outputs[pair.a], pair.b, pair.resemblance);
        KeepClosest(report.outputs[pair.b], pair.a, pair.resemblance);
    }
    report.summary = Summarise(report, *pairs);
    return report;
}

std::vector<std::size_t> OrderByUniqueness(const UniquenessReport& report) {
    std::vector<std::size_t> order(report.outputs.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        const OutputScore& a = report.outputs[x];
        const OutputScore& b = report.outputs[y];
        // When just one of the two is empty, x comes first exactly if y is the empty one. Two
        // empty articles fall through to the path.
        if (a.IsEmpty() != b.IsEmpty()) {
            return b.IsEmpty();
        }
        if (!a.IsEmpty() && a.uniqueness != b.uniqueness) {
            return a.uniqueness < b.uniqueness;
        }
        return a.path < b.path;
    });
    return order;
}

std::vector<std::filesystem::path> ListArticleFiles(const std::string& folder) {
    CollectingScan scan;
    ScanArticleFolder(folder, scan);
    // A member of a local object is not moved implicitly; without std::move the vector would be
    // copied.
    return std::move(scan.files);
}

namespace {

// The small addition absorbs rounding error before the floor: 0.29 * 100 is stored just below 29
// and still gives 29, while 99.7 gives 99.
long long WholePercentValue(double percent) {
    return static_cast<long long>(std::floor(percent + 1e-9));
}

}  // namespace

std::array<std::size_t, 10> UniquenessHistogram(const UniquenessReport& report) {
    std::array<std::size_t, 10> bins{};
    for (const OutputScore& score : report.outputs) {
        if (!score.IsEmpty()) {
            const long long whole = WholePercentValue(score.uniqueness);
            // 9.7 becomes 9 and lands in bin 0. 100 would give bin 10 and is clamped into the last
            // one.
            ++bins[static_cast<std::size_t>(std::clamp(whole / 10, 0LL, 9LL))];
        }
    }
    return bins;
}

std::string WholePercent(double percent) {
    return std::to_string(WholePercentValue(percent)) + " %";
}

std::string SummaryLine(const UniquenessReport& report) {
    const UniquenessSummary& summary = report.summary;
    if (summary.outputs == 0) {
        return "Uniqueness: no outputs";
    }
    // Both are unset together, when every output is empty, and must be checked before they are
    // dereferenced below.
    if (!summary.median || !summary.lowest) {
        return "Uniqueness: no words in the " + std::to_string(summary.outputs) + " outputs";
    }
    const std::size_t pairs = summary.alikePairs;
    return "Uniqueness: median " + WholePercent(*summary.median) + ", lowest " +
           WholePercent(report.outputs[*summary.lowest].uniqueness) + " (" +
           report.outputs[*summary.lowest].path.filename().string() + "), " +
           std::to_string(pairs) + (pairs == 1 ? " pair" : " pairs") + " of outputs alike";
}

}  // namespace pf
