#pragma once

// The state of one run: the stop flag, the files each transform wrote, the run log and the
// gauge. The window (or the command line) owns it and shows what the run reports through
// its RunObserver.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QLocale>

#include "common/CommitQueue.h"
#include "common/Random.h"
#include "engine/RunObserver.h"
#include "engine/RunProgressMeter.h"
#include "engine/WordListCache.h"
#include "lexicon/EnglishDictionary.h"

namespace pf {

// The stages of a run that draw random numbers, each with streams of its own.
enum RandomStage : std::uint64_t { kSwapDraws = 1, kSynonymDraws = 2, kSpintaxDraws = 3 };

using LogClock = std::function<std::chrono::system_clock::time_point()>;

// A time format without its time zone ('t' outside quoted text) and the blank that separated
// it: a log line is read where it was written.
QString TimeFormatWithoutZone(const QString& format);
// The local date in the short format, a space, and the local time in the long format without
// the time zone.
std::string FormatLogTimeStamp(std::chrono::system_clock::time_point when, const QLocale& locale);

// The message with every ASCII control character written out ("\n", "\r", "\t", "\x01"):
// a file name may hold a line break, and a log line must stay one line.
std::string EscapeControlCharacters(std::string_view message);

// What the synonym stage noticed about its list over a run, for the run's end and for a caller
// that reports the outcome (the command line's exit code).
struct SynonymListFindings {
    // The list did not exist, was not a file or was empty, and the log said so.
    bool listUnusable = false;
    // Copies that replaced fewer words than their level asks for, and of the articles they were
    // made of (each article once) the words and the words the list replaced: every word of
    // such a copy was tried, so these tell how much of the text the list covers.
    std::int64_t shortCopies = 0;
    std::int64_t wordsTried = 0;
    std::int64_t wordsReplaced = 0;
    // Of those words, the keywords to ignore, which no list replaces.
    std::int64_t wordsIgnored = 0;
};

class RunContext {
public:
    // appFolder holds ignorekwds.dat. Time stamps come from the system clock until a test puts
    // another in its place.
    RunContext(RunObserver& observer, std::filesystem::path appFolder);
    ~RunContext();

    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    // Set by Stop (a button, or a signal handler: the flag is lock-free); cleared when a run
    // starts, or by ClearStopBeforeRun().
    std::atomic<bool> StopRequested{false};
    // Files written by the swap and by the synonym replacement, in the order written. They
    // belong to one run and are emptied when it starts and when it ends.
    std::vector<std::string> SwapOutputs;
    std::vector<std::string> SynonymOutputs;

    bool Stopped() const { return StopRequested.load(std::memory_order_relaxed); }
    // For a caller that hands the run to another thread: clears the stop flag now, on the
    // caller's thread, and the run then leaves it as it finds it, so that a Stop pressed
    // between the hand-over and the run's start still stops the run.
    void ClearStopBeforeRun() {
        StopRequested.store(false);
        stopClearedBeforeRun_.store(true);
    }

    // Appends one line to the run log: the time stamp followed by the message (": ..."), its
    // control characters escaped. The log tells what is on the disk: while a file handed to
    // the run's queue is not yet in place, the line waits, and every line after it, until it
    // is; a line that waits for a file that could not be put in place is never shown (the
    // run ends with that file's error).
    void AddLogLine(std::string_view message);
    // Does `action` once every file handed to the queue so far is in place, in order with the
    // log's lines: at once when none waits. Dropped when one of those files fails.
    void WhenFilesPlaced(std::function<void()> action);
    // Does what waits for files now in place.
    void ReleasePlaced();
    // Waits until every file handed over is in place and does what waited for them; throws
    // the error of a file that could not be put in place (after doing what waited for the
    // files before it).
    void FinishFiles();
    // A log line that tells of something the run went on without (an article left out, a list
    // that gives nothing): logged, told to the observer as a problem, and counted.
    void AddProblemLine(std::string_view message);
    // The problems of the run under way (or of the last one).
    std::int64_t ProblemsReported() const { return problems_; }
    void SetGaugeMaximum(std::int64_t maximum) { observer_.SetGaugeMaximum(maximum); }
    void SetGaugePosition(std::int64_t position) { observer_.SetGaugePosition(position); }
    void ServiceUserInterface() {
        ReleasePlaced();
        observer_.ServiceUserInterface();
    }
    void ShowRunSummary(const std::string& summary) { observer_.ShowRunSummary(summary); }
    // The one gauge of the whole job: RunJob sets its total, each stage counts what it
    // finishes.
    RunProgressMeter& Progress() { return progress_; }

    // The random stream of one part of the run (a stage, an article, a copy), split from the
    // run's seed: what is drawn does not depend on which thread draws it or when. Returns
    // `own`, seeded for that part, unless a test put a fixed source in place.
    RandomSource& RandomFor(FastRandom& own, std::uint64_t stage, std::uint64_t item,
                            std::uint64_t copy = 0) const;
    // The seed of the run under way (or of the next one when UseSeed fixed it).
    std::uint64_t Seed() const { return seed_; }
    // Fixes the seed of every later run, so they write byte-identical files; otherwise each
    // run takes a fresh seed from the system's entropy.
    void UseSeed(std::uint64_t seed) { fixedSeed_ = seed; }

    // Threads that work on the transforms side by side: the machine's cores unless set.
    std::size_t Workers() const;
    void UseWorkers(std::size_t workers) { workers_ = workers; }

    // Numbers the articles of the synonym stage in the order their calls come (from 0 at the
    // start of each run), so that each article has its own random stream.
    std::uint64_t NextSynonymArticle() { return nextSynonymArticle_++; }

    const std::filesystem::path& AppFolder() const { return appFolder_; }
    // The keywords to ignore: the app folder's ignorekwds.dat unless another file was given.
    std::filesystem::path IgnoredKeywordsFile() const;
    void UseIgnoredKeywordsFile(std::filesystem::path file) {
        ignoredKeywordsFile_ = std::move(file);
    }

    // Puts the files the run writes in place, many at a time; made when first asked for. Each
    // stage finishes it before its last line, so what it wrote is in place when the next one
    // reads; the end of the run puts in place whatever is left.
    CommitQueue& Commits();

    // Emptied when a run starts; kept after it ends.
    SynonymListFindings& SynonymFindings() { return synonymFindings_; }
    const SynonymListFindings& SynonymFindings() const { return synonymFindings_; }
    WordListCache& WordLists() { return wordLists_; }

    // The English dictionary, read when the first article needs it and kept with the context
    // (its cache makes that a hundredth of a second). Throws LexiconError naming the packages
    // to install when WordNet is missing, or the file that is damaged.
    std::shared_ptr<const EnglishDictionary> Dictionary();
    // The language model's judge of replacements, opened when the first article needs it and
    // kept with the context while runs name the same model. Throws ModelError when the model is
    // missing or damaged.
    std::shared_ptr<const ContextJudge> Judge(const std::string& nameOrFolder);
    // Where WordNet and the dictionary's cache are (tests use folders of their own).
    void UseWordNet(std::filesystem::path folder, std::filesystem::path cacheFolder) {
        wordNetFolder_ = std::move(folder);
        lexiconCacheFolder_ = std::move(cacheFolder);
        dictionary_.reset();
    }

    // For tests: one source for every draw of the run, in run order (the run then works on one
    // thread), a clock that stands still, a locale.
    void UseRandomSource(RandomSource& random) { injected_ = &random; }
    void UseClock(LogClock clock) {
        clock_ = std::move(clock);
        lastStampSecond_ = kNoSecond;
    }
    void UseLocale(const QLocale& locale) {
        locale_ = locale;
        lastStampSecond_ = kNoSecond;
    }

private:
    friend class RunScope;

    static constexpr std::int64_t kNoSecond = INT64_MIN;

    // The line with its time stamp to the observer, now.
    void ShowLogLine(std::string_view message);

    RunObserver& observer_;
    std::filesystem::path appFolder_;
    std::atomic<bool> stopClearedBeforeRun_{false};
    std::optional<std::filesystem::path> ignoredKeywordsFile_;
    SynonymListFindings synonymFindings_;
    RandomSource* injected_ = nullptr;
    std::optional<std::uint64_t> fixedSeed_;
    std::uint64_t seed_ = EntropySeed();
    std::size_t workers_ = 0;
    std::uint64_t nextSynonymArticle_ = 0;
    LogClock clock_;
    QLocale locale_;
    // Formatting a stamp through the locale is slow next to writing a line, and a busy run
    // logs thousands of lines in the same second.
    std::int64_t lastStampSecond_ = kNoSecond;
    std::string lastStamp_;
    WordListCache wordLists_{StopRequested};
    std::filesystem::path wordNetFolder_ = DefaultWordNetFolder();
    std::filesystem::path lexiconCacheFolder_ = DefaultLexiconCacheFolder();
    std::shared_ptr<const EnglishDictionary> dictionary_;
    std::string judgeModel_;
    std::shared_ptr<const ContextJudge> judge_;
    std::unique_ptr<CommitQueue> commits_;
    // What waits for files to be in place: the number of files handed before it, the action.
    std::deque<std::pair<std::uint64_t, std::function<void()>>> waitingForFiles_;
    std::int64_t problems_ = 0;
    RunProgressMeter progress_{observer_};
};

// One run on the context, for its lifetime: empties the output lists and the synonym
// findings, clears the stop flag and the word-list cache at the start, and empties the lists and
// the cache again at the end, however the run ends.
class RunScope {
public:
    explicit RunScope(RunContext& context);
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    RunContext& context_;
};

}  // namespace pf
