#include "report/UniquenessReport.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "common/TextFile.h"
#include "engine/ArticleScan.h"
#include "report/MinHash.h"
#include "report/NaturalOrder.h"
#include "report/ParallelWork.h"
#include "report/ShingleHashSet.h"
#include "report/ShingleStore.h"
#include "report/Shingles.h"

namespace pf {

namespace {

// Shingles of the sets read again when the store is full, over all workers: 16 MiB.
constexpr std::size_t kRereadCache = std::size_t{2} * 1024 * 1024;

// The shingle sets most recently used in the exact comparisons, up to a number of shingles;
// the least recently used go first. The pairs come sorted, so an article's set is mostly
// wanted again soon after.
class ShingleCache {
public:
    ShingleCache(const std::vector<OutputScore>& outputs, std::size_t budget)
        : outputs_(outputs), budget_(budget) {}

    // The set stays valid for its holder when the cache drops it.
    std::shared_ptr<const ShingleSet> Get(std::uint32_t item) {
        if (const auto found = index_.find(item); found != index_.end()) {
            entries_.splice(entries_.begin(), entries_, found->second);
            return found->second->second;
        }
        auto shingles =
            std::make_shared<const ShingleSet>(ReadArticleShingles(outputs_[item].path).shingles);
        held_ += shingles->size();
        entries_.emplace_front(item, shingles);
        index_[item] = entries_.begin();
        while (held_ > budget_ && entries_.size() > 1) {
            held_ -= entries_.back().second->size();
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
        return shingles;
    }

private:
    const std::vector<OutputScore>& outputs_;
    std::size_t budget_;
    std::size_t held_ = 0;
    using Entry = std::pair<std::uint32_t, std::shared_ptr<const ShingleSet>>;
    std::list<Entry> entries_;
    std::unordered_map<std::uint32_t, std::list<Entry>::iterator> index_;
};

class CollectingScan : public ScanObserver {
public:
    void AddRow(SourceArticle row) override { files.push_back(std::move(row.FullPath)); }
    void ServiceUserInterface() override {}
    std::vector<std::string> files;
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
        const std::vector<std::string> words = ShingleWords(ReadTextFile(sources[item]).text);
        std::vector<std::uint64_t> hashes;
        std::vector<std::uint64_t> wordHashes;
        wordHashes.reserve(words.size());
        for (const std::string& word : words) {
            wordHashes.push_back(HashWord(word));
            hashes.push_back(HashSingleWord(wordHashes.back()));
        }
        for (std::size_t i = 0; i + kShingleWords <= wordHashes.size(); ++i) {
            hashes.push_back(HashShingle(&wordHashes[i]));
        }
        const std::lock_guard lock(mutex);
        for (const std::uint64_t hash : hashes) {
            known.Insert(hash);
        }
    };
    work.progress = [&](std::size_t done) {
        progress.Progress(ReportStage::ReadingSources, done, sources.size());
    };
    work.cancelRequested = [&] { return progress.CancelRequested(); };
    if (!RunParallel(work)) {
        return std::nullopt;
    }
    return known;
}

// Uniqueness, band keys and the hash of the shingle set of every output; the sets themselves
// go into the store while it has room.
bool ScoreOutputs(const ShingleHashSet& known, UniquenessReport& report,
                  std::vector<BandKeys>& bands, std::vector<bool>& hasBands,
                  std::vector<std::uint64_t>& setHashes, ShingleStore& store,
                  ReportProgress& progress, unsigned threads) {
    const MinHasher hasher;
    bands.assign(report.outputs.size(), BandKeys{});
    setHashes.assign(report.outputs.size(), 0);
    std::vector<char> nonEmpty(report.outputs.size(), 0);  // vector<bool> is not thread-safe
    ParallelWork work;
    work.items = report.outputs.size();
    work.threads = threads;
    work.process = [&](std::size_t item, unsigned worker) {
        OutputScore& score = report.outputs[item];
        const ArticleShingles article = ReadArticleShingles(score.path);
        score.words = article.words;
        if (article.shingles.empty()) {
            return;
        }
        const auto unseen = std::count_if(article.shingles.begin(), article.shingles.end(),
                                          [&](std::uint64_t s) { return !known.Contains(s); });
        score.uniqueness = Percent(static_cast<std::size_t>(unseen), article.shingles.size());
        bands[item] = hasher.Bands(article.shingles);
        setHashes[item] = HashOfSet(article.shingles);
        store.Keep(static_cast<std::uint32_t>(item), worker, article.shingles);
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

// Equal resemblances go to the lower index, so the result does not depend on the order in which
// the workers' pairs were joined. After 40 % with output 7, 40 % with output 3 replaces it.
void KeepClosest(OutputScore& score, std::uint32_t other, double resemblance) {
    if (!score.closest || resemblance > score.resemblance ||
        (resemblance == score.resemblance && other < *score.closest)) {
        score.closest = other;
        score.resemblance = resemblance;
    }
}

// Outputs with the same shingles resemble each other by 100 %: they are found by the hash of
// their sets and counted, not compared in pairs. The first output of each group stands for it
// in the comparisons.
struct IdenticalGroups {
    // For each output, the size of the group it stands for; 0 for an output another one stands
    // for, and for an empty one.
    std::vector<std::uint64_t> size;
    std::uint64_t alikePairs = 0;  // the pairs within the groups
};

IdenticalGroups GroupIdentical(const std::vector<std::uint64_t>& setHashes,
                               const std::vector<bool>& nonEmpty, const ShingleStore& store,
                               UniquenessReport& report) {
    const std::vector<std::uint32_t> first =
        FirstOfIdenticalSets(setHashes, nonEmpty, [&](std::uint32_t item) {
            const std::span<const std::uint64_t> kept = store.Find(item);
            return kept.empty() ? ReadArticleShingles(report.outputs[item].path).shingles
                                : ShingleSet(kept.begin(), kept.end());
        });
    IdenticalGroups groups;
    groups.size.assign(setHashes.size(), 0);
    // The lowest-numbered output of each group after its first.
    std::vector<std::uint32_t> second(setHashes.size(), kNoSet);
    for (std::uint32_t item = 0; item < first.size(); ++item) {
        if (first[item] == kNoSet) {
            continue;
        }
        ++groups.size[first[item]];
        if (first[item] != item && second[first[item]] == kNoSet) {
            second[first[item]] = item;
        }
    }
    for (std::uint32_t item = 0; item < first.size(); ++item) {
        if (first[item] == item) {
            const std::uint64_t count = groups.size[item];
            groups.alikePairs += count * (count - 1) / 2;
        }
    }
    // The closest of each is the lowest-numbered other one, at full resemblance.
    for (std::uint32_t item = 0; item < first.size(); ++item) {
        if (first[item] != kNoSet && groups.size[first[item]] > 1) {
            const std::uint32_t leader = first[item];
            KeepClosest(report.outputs[item], item == leader ? second[leader] : leader, 100.0);
        }
    }
    return groups;
}

struct AlikeFound {
    std::uint64_t pairs = 0;  // pairs of outputs alike among the groups compared
    bool allCompared = true;  // false when a bucket was too large to compare every pair in it
};

// Compares the pairs of groups whose first outputs share a band key, as BandBuckets gives them
// (every such pair unless a bucket holds more than kMaxBucket groups), exactly, and keeps the
// closest of each output alone in its group; the comparisons are made band by band as the
// buckets give them, never held all at once.
std::optional<AlikeFound> CompareGroups(const std::vector<BandKeys>& bands,
                                        const IdenticalGroups& groups, const ShingleStore& store,
                                        UniquenessReport& report, ReportProgress& progress,
                                        const ReportOptions& options) {
    const unsigned workers = WorkerCount(options.threads);
    std::vector<bool> standsForGroup(groups.size.size());
    for (std::size_t item = 0; item < groups.size.size(); ++item) {
        standsForGroup[item] = groups.size[item] > 0;
    }
    BandBuckets buckets(bands, standsForGroup);
    // The sets the store could not hold are read again, the most recent kept within a small
    // share of the budget.
    const std::size_t cacheBudget = std::min<std::size_t>(options.cachedShingles, kRereadCache);
    std::vector<ShingleCache> caches;
    for (unsigned i = 0; i < workers; ++i) {
        caches.emplace_back(report.outputs, std::max<std::size_t>(cacheBudget / workers, 1));
    }
    std::vector<std::uint64_t> alike(workers, 0);
    // An output's closest is kept under the lock of its stripe: any worker may compare it.
    constexpr std::size_t kStripes = 256;
    std::vector<std::mutex> stripes(kStripes);
    const auto keepClosest = [&](std::uint32_t item, std::uint32_t other, double resemblance) {
        const std::lock_guard lock(stripes[item % kStripes]);
        KeepClosest(report.outputs[item], other, resemblance);
    };
    // Runs of neighbouring places keep each worker's cache on the same articles.
    constexpr std::size_t kChunk = 512;
    for (std::size_t band = 0; band < kBands; ++band) {
        buckets.SortBand(band);
        const std::size_t places = buckets.Places();
        ParallelWork work;
        work.items = (places + kChunk - 1) / kChunk;
        work.threads = workers;
        work.process = [&](std::size_t chunk, unsigned worker) {
            ShingleCache& cache = caches[worker];
            const auto setOf = [&](std::uint32_t item, std::shared_ptr<const ShingleSet>& read) {
                const std::span<const std::uint64_t> kept = store.Find(item);
                if (!kept.empty()) {
                    return kept;
                }
                read = cache.Get(item);
                return std::span<const std::uint64_t>(*read);
            };
            const std::size_t end = std::min(places, (chunk + 1) * kChunk);
            buckets.ForEachPair(chunk * kChunk, end, [&](std::uint32_t a, std::uint32_t b) {
                std::shared_ptr<const ShingleSet> readA;
                std::shared_ptr<const ShingleSet> readB;
                const double resemblance = JaccardIndex(setOf(a, readA), setOf(b, readB)) * 100.0;
                if (resemblance <= 0) {
                    return;
                }
                if (resemblance >= kAlikeResemblance) {
                    alike[worker] += groups.size[a] * groups.size[b];
                }
                // An output with an identical twin has its closest already.
                if (groups.size[a] == 1) {
                    keepClosest(a, b, resemblance);
                }
                if (groups.size[b] == 1) {
                    keepClosest(b, a, resemblance);
                }
            });
        };
        work.progress = [&](std::size_t done) {
            progress.Progress(ReportStage::ComparingOutputs,
                              band * places + std::min(done * kChunk, places), kBands * places);
        };
        work.cancelRequested = [&] { return progress.CancelRequested(); };
        if (!RunParallel(work)) {
            return std::nullopt;
        }
    }
    AlikeFound found;
    for (const std::uint64_t count : alike) {
        found.pairs += count;
    }
    found.allCompared = !buckets.Overflowed();
    return found;
}

UniquenessSummary Summarise(const UniquenessReport& report, std::uint64_t alikePairs,
                            bool allCompared) {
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
    if (!order.empty() && !report.outputs[order.front()].IsEmpty()) {
        summary.lowest = order.front();
    }
    if (!values.empty()) {
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        summary.median =
            values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
    }
    summary.alikePairs = static_cast<std::size_t>(alikePairs);
    summary.alikePairsAtLeast = !allCompared;
    return summary;
}

}  // namespace

std::optional<UniquenessReport> MeasureUniqueness(std::vector<std::string> outputs,
                                                  const std::vector<std::filesystem::path>& sources,
                                                  ReportProgress& progress,
                                                  const ReportOptions& options) {
    const std::optional<ShingleHashSet> known = ReadSources(sources, progress, options.threads);
    if (!known) {
        return std::nullopt;
    }
    UniquenessReport report;
    report.outputs.reserve(outputs.size());
    for (auto& path : outputs) {
        OutputScore score;
        score.path = std::move(path);
        report.outputs.push_back(std::move(score));
    }
    outputs = {};
    std::vector<BandKeys> bands;
    std::vector<bool> nonEmpty;
    std::vector<std::uint64_t> setHashes;
    ShingleStore store(report.outputs.size(), WorkerCount(options.threads), options.cachedShingles);
    if (!ScoreOutputs(*known, report, bands, nonEmpty, setHashes, store, progress,
                      options.threads)) {
        return std::nullopt;
    }
    const IdenticalGroups groups = GroupIdentical(setHashes, nonEmpty, store, report);
    setHashes = {};
    const auto alike = CompareGroups(bands, groups, store, report, progress, options);
    if (!alike) {
        return std::nullopt;
    }
    report.summary = Summarise(report, groups.alikePairs + alike->pairs, alike->allCompared);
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
        if (a.IsEmpty() != b.IsEmpty()) {
            return b.IsEmpty();
        }
        if (!a.IsEmpty() && a.uniqueness != b.uniqueness) {
            return a.uniqueness < b.uniqueness;
        }
        return NaturallyBefore(a.path, b.path);
    });
    return order;
}

std::vector<std::string> ListArticleFiles(const std::string& folder) {
    CollectingScan scan;
    ScanArticleFolder(folder, scan);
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

std::string GroupedWithCommas(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

std::string SummaryLine(const UniquenessReport& report, const NumberText& number) {
    const UniquenessSummary& summary = report.summary;
    if (summary.outputs == 0) {
        return "Uniqueness: no outputs";
    }
    if (!summary.median || !summary.lowest) {
        return "Uniqueness: no words in the " + number(summary.outputs) + " outputs";
    }
    const std::size_t pairs = summary.alikePairs;
    return "Uniqueness: median " + WholePercent(*summary.median) + ", lowest " +
           WholePercent(report.outputs[*summary.lowest].uniqueness) + " (" +
           std::filesystem::path(report.outputs[*summary.lowest].path).filename().string() + "), " +
           (summary.alikePairsAtLeast ? "at least " : "") + number(pairs) +
           (pairs == 1 ? " pair" : " pairs") + " of outputs alike";
}

}  // namespace pf
