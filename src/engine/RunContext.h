#pragma once

// The state of one run: the stop flag, the files each transform wrote, the run log and the
// gauge. The window (or the command line) owns it and shows what the run reports through
// its RunObserver.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QLocale>

#include "common/Random.h"
#include "engine/RunObserver.h"
#include "engine/WordListCache.h"

namespace pf {

using LogClock = std::function<std::chrono::system_clock::time_point()>;

// The local date in the short format, a space, and the local time in the long format.
std::string FormatLogTimeStamp(std::chrono::system_clock::time_point when, const QLocale& locale);

class RunContext {
public:
    // appFolder holds ignorekwds.dat. Draws come from a clock-seeded generator and time stamps
    // from the system clock until a test puts others in their place.
    RunContext(RunObserver& observer, std::filesystem::path appFolder);
    ~RunContext();

    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    // Set by Stop (a button, or a signal handler: the flag is lock-free); cleared when a run
    // starts.
    std::atomic<bool> StopRequested{false};
    // Files written by the swap and by the synonym replacement, in the order written. They
    // belong to one run and are emptied when it starts and when it ends.
    std::vector<std::string> SwapOutputs;
    std::vector<std::string> SynonymOutputs;

    bool Stopped() const { return StopRequested.load(std::memory_order_relaxed); }

    // Appends one line to the run log: the time stamp followed by the message (": ...").
    void AddLogLine(std::string_view message);
    void SetGaugeMaximum(std::int64_t maximum) { observer_.SetGaugeMaximum(maximum); }
    void SetGaugePosition(std::int64_t position) { observer_.SetGaugePosition(position); }
    void ServiceUserInterface() { observer_.ServiceUserInterface(); }

    RandomSource& Random() { return *random_; }
    const std::filesystem::path& AppFolder() const { return appFolder_; }
    WordListCache& WordLists() { return wordLists_; }

    // For tests: a source whose draws are fixed, a clock that stands still, a locale.
    void UseRandomSource(RandomSource& random) { random_ = &random; }
    void UseClock(LogClock clock) {
        clock_ = std::move(clock);
        lastStampSecond_ = kNoSecond;
    }
    void UseLocale(const QLocale& locale) {
        locale_ = locale;
        lastStampSecond_ = kNoSecond;
    }

    // A run in progress refuses a second start on the same context (the window services its
    // events during a run, so a second click could otherwise start one inside the first).
    bool Running() const { return running_; }

private:
    friend class RunScope;

    static constexpr std::int64_t kNoSecond = INT64_MIN;

    RunObserver& observer_;
    std::filesystem::path appFolder_;
    std::unique_ptr<FastRandom> ownRandom_;
    RandomSource* random_;
    LogClock clock_;
    QLocale locale_;
    // Formatting a stamp through the locale is slow next to writing a line, and a busy run
    // logs thousands of lines in the same second.
    std::int64_t lastStampSecond_ = kNoSecond;
    std::string lastStamp_;
    WordListCache wordLists_;
    bool running_ = false;
};

// Marks the context as running for its lifetime: empties the output lists, clears the stop
// flag and the word-list cache at the start, and empties the lists and the cache again at the
// end, however the run ends.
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
