/*
 * Keeps the state of a run and makes its log agree with the files on disk. Log lines and problem
 * reports pass through a queue of waiting actions, each tagged with the number of files handed to
 * the CommitQueue before it, and ReleasePlaced runs them in order as files arrive. RunScope
 * brackets a run: it resets the state and picks the seed at the start, then settles files and
 * drops leftovers at the end. The dictionary and the judge are opened on first use and outlive
 * single runs.
 */
#include "engine/RunContext.h"

#include <QDateTime>
#include <algorithm>

#include "common/WorkerThreads.h"

namespace pf {

QString TimeFormatWithoutZone(const QString& format) {
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            // Quotes are kept in the result so that the locale still reads the quoted part as
            // literal text. "h:mm:ss t" becomes "h:mm:ss " and the trim removes the blank.
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('t')) {
            continue;
        }
        kept += c;
    }
    return kept.trimmed();
}

std::string FormatLogTimeStamp(std::chrono::system_clock::time_point when, const QLocale& locale) {
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(milliseconds);
    const QString stamp =
        locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
        locale.toString(local.time(),
                        TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
    return stamp.toLocal8Bit().toStdString();
}

std::string EscapeControlCharacters(std::string_view message) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(message.size());
    for (const char c : message) {
        // Without the unsigned cast, bytes from 0x80 up could be negative where char is signed and
        // would be escaped as control characters. They pass through unchanged, so encoded letters
        // survive.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            escaped.push_back(c);
            continue;
        }
        switch (c) {
            case '\n':
                escaped.append("\\n");
                break;
            case '\r':
                escaped.append("\\r");
                break;
            case '\t':
                escaped.append("\\t");
                break;
            default:
                escaped.append("\\x");
                // High half first, then low: byte 0x1B is written as \x1b.
                escaped.push_back(kHex[byte >> 4]);
                escaped.push_back(kHex[byte & 0xF]);
                break;
        }
    }
    return escaped;
}

RunContext::RunContext(RunObserver& observer, std::filesystem::path appFolder)
    : observer_(observer),
      appFolder_(std::move(appFolder)),
      clock_([] { return std::chrono::system_clock::now(); }),
      locale_(QLocale::system()) {}

RunContext::~RunContext() = default;

void RunContext::WhenFilesPlaced(std::function<void()> action) {
    // A non-empty queue makes a new action wait even if its own files are in place, or it would
    // overtake earlier ones. With 5 files handed and 3 placed, the action is stored with 5 and
    // runs once Placed() reaches 5.
    if (commits_ && (!waitingForFiles_.empty() || commits_->Handed() > commits_->Placed())) {
        waitingForFiles_.emplace_back(commits_->Handed(), std::move(action));
        // Files may have been placed since the check, so whatever is ready runs now.
        ReleasePlaced();
        return;
    }
    action();
}

void RunContext::ReleasePlaced() {
    if (waitingForFiles_.empty() || !commits_) {
        return;
    }
    const std::uint64_t placed = commits_->Placed();
    // Tags never decrease along the queue, so the first one above the placed count ends the
    // search.
    while (!waitingForFiles_.empty() && waitingForFiles_.front().first <= placed) {
        const std::function<void()> action = std::move(waitingForFiles_.front().second);
        // Removed before it runs, so an action that leads back into this method or throws is not
        // run a second time.
        waitingForFiles_.pop_front();
        action();
    }
}

void RunContext::FinishFiles() {
    try {
        Commits().Finish();
    } catch (...) {
        // Lines for files placed before the failure are still shown; the rest stay queued until
        // RunScope ends and discards them.
        ReleasePlaced();
        throw;
    }
    ReleasePlaced();
}

void RunContext::AddLogLine(std::string_view message) {
    if (commits_ && (!waitingForFiles_.empty() || commits_->Handed() > commits_->Placed())) {
        // The text is copied because the view may no longer be valid when the line is shown. The
        // time stamp is taken then too, so it tells when the line appeared.
        WhenFilesPlaced([this, waiting = std::string(message)] { ShowLogLine(waiting); });
        return;
    }
    ShowLogLine(message);
}

void RunContext::ShowLogLine(std::string_view message) {
    const auto now = clock_();
    const std::int64_t second =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // The stamp is formatted again only when the second changes. UseClock and UseLocale reset the
    // stored second, which forces a fresh one.
    if (second != lastStampSecond_) {
        lastStamp_ = FormatLogTimeStamp(now, locale_);
        lastStampSecond_ = second;
    }
    std::string line;
    line.reserve(lastStamp_.size() + message.size());
    line.append(lastStamp_);
    // Every message names its files; one holding a control character is rare enough that
    // the plain ones skip the copy.
    const bool plain = std::none_of(message.begin(), message.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '\x7F';
    });
    line.append(plain ? std::string(message) : EscapeControlCharacters(message));
    observer_.AddLogLine(line);
}

void RunContext::AddProblemLine(std::string_view message) {
    AddLogLine(message);
    // The count and the report wait behind the log line just added, so they come after it and are
    // dropped with it if a file fails. The leading ": " belongs to the log format and is cut off
    // for the observer.
    WhenFilesPlaced([this, told = std::string(message)] {
        ++problems_;
        observer_.ReportProblem(
            EscapeControlCharacters(std::string_view(told).substr(told.starts_with(": ") ? 2 : 0)));
    });
}

std::filesystem::path RunContext::IgnoredKeywordsFile() const {
    return ignoredKeywordsFile_ ? *ignoredKeywordsFile_ : appFolder_ / "ignorekwds.dat";
}

RandomSource& RunContext::RandomFor(FastRandom& own, std::uint64_t stage, std::uint64_t item,
                                    std::uint64_t copy) const {
    if (injected_ != nullptr) {
        return *injected_;
    }
    // The caller's object is seeded and returned by reference, so it must outlive the use of the
    // result. The same seed, stage, item and copy give the same draws on whichever thread asks.
    own.Seed(DeriveSeed(seed_, stage, item, copy));
    return own;
}

std::size_t RunContext::Workers() const {
    if (injected_ != nullptr) {
        return 1;  // one fixed sequence of draws is only fixed in one order
    }
    if (workers_ > 0) {
        return workers_;
    }
    return DefaultWorkerCount();
}

RunScope::RunScope(RunContext& context) : context_(context) {
    context_.SwapOutputs.clear();
    context_.SynonymOutputs.clear();
    // The exchange uses up the mark, so ClearStopBeforeRun holds for one run and the next clears
    // the flag itself.
    if (!context_.stopClearedBeforeRun_.exchange(false)) {
        context_.StopRequested.store(false);
    }
    context_.wordLists_.Clear();
    context_.seed_ = context_.fixedSeed_ ? *context_.fixedSeed_ : EntropySeed();
    // Numbering restarts at 0 so that runs with one fixed seed derive the same streams for the
    // same articles.
    context_.nextSynonymArticle_ = 0;
    // A list read in the run is read on the run's workers.
    context_.wordLists_.UseWorkers(context_.Workers());
    context_.synonymFindings_ = {};
    context_.problems_ = 0;
}

RunScope::~RunScope() {
    if (context_.commits_) {
        // What an error left is put in place, and the lines of what is in place shown; the
        // rest waited for a file that failed.
        context_.commits_->Settle();
        // Must come before the queue is reset, because ReleasePlaced does nothing without it. The
        // synonym findings and the problem count are left alone, so a caller can read them after
        // the run.
        context_.ReleasePlaced();
        context_.waitingForFiles_.clear();
    }
    context_.commits_.reset();
    context_.progress_.End();
    context_.SwapOutputs.clear();
    context_.SynonymOutputs.clear();
    context_.wordLists_.Clear();
}

CommitQueue& RunContext::Commits() {
    // Until this is first called the pointer is null, which the logging methods above read as no
    // files to wait for.
    if (!commits_) {
        commits_ = std::make_unique<CommitQueue>();
    }
    return *commits_;
}

std::shared_ptr<const ContextJudge> RunContext::Judge(const std::string& nameOrFolder) {
    if (!judge_ || judgeModel_ != nameOrFolder) {
        judge_.reset();  // one model's weights at a time
        judge_ = ContextJudge::Open(nameOrFolder);
        // Stored only after a successful open. If Open throws, judge_ stays null and the next call
        // tries again, even for the same name.
        judgeModel_ = nameOrFolder;
    }
    return judge_;
}

std::shared_ptr<const EnglishDictionary> RunContext::Dictionary() {
    if (!dictionary_) {
        dictionary_ = EnglishDictionary::Open(wordNetFolder_, lexiconCacheFolder_);
    }
    return dictionary_;
}

}  // namespace pf
