#pragma once

// Fakes for the engine's tests: an observer that records what a run reports, random sources
// whose draws a test can predict, and a context wired to them with a clock that stands still;
// a fixture for synonym copies, and the files a test reads back from a folder. The tests of
// this folder are written in pf::test and call these by their plain names.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Random.h"
#include "engine/JobSettings.h"
#include "engine/RunContext.h"
#include "engine/RunObserver.h"
#include "support/TempDir.h"

namespace pf::test {

using Strings = std::vector<std::string>;
// File name -> bytes.
using Files = std::map<std::string, std::string>;

// Every file of a folder (not below it), by name.
Files FilesIn(const std::filesystem::path& folder);

class RecordingObserver : public RunObserver {
public:
    void AddLogLine(const std::string& line) override { lines.push_back(line); }
    void SetGaugeMaximum(std::int64_t maximum) override { gauge.push_back({'M', maximum}); }
    void SetGaugePosition(std::int64_t position) override { gauge.push_back({'P', position}); }
    void ShowRunSummary(const std::string& summary) override { summaries.push_back(summary); }
    void SetRunProgress(const RunProgress& shown) override { progress.push_back(shown); }
    void ServiceUserInterface() override {
        ++services;
        if (onService) {
            onService();
        }
    }

    struct GaugeEvent {
        char kind;  // 'M' maximum, 'P' position
        std::int64_t value;
        bool operator==(const GaugeEvent&) const = default;
    };

    std::vector<std::string> lines;
    std::vector<GaugeEvent> gauge;
    std::vector<std::string> summaries;
    std::vector<RunProgress> progress;
    int services = 0;
    std::function<void()> onService;
};

// Every draw is 0: the first remaining entry, the first member of a group.
class ZeroRandom : public RandomSource {
public:
    std::uint64_t Below(std::uint64_t) override { return 0; }
    void ReseedFromClock() override {}
};

// Draws the given values in turn (each taken modulo the count), then starts again.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<std::uint64_t> values) : values_(std::move(values)) {}
    std::uint64_t Below(std::uint64_t count) override {
        const std::uint64_t value = values_[next_++ % values_.size()];
        return count == 0 ? 0 : value % count;
    }
    void ReseedFromClock() override {}

private:
    std::vector<std::uint64_t> values_;
    std::size_t next_ = 0;
};

// The moment every log line of a test carries.
std::chrono::system_clock::time_point FixedTime();
// Its time stamp in the C locale, the one the test contexts use.
std::string FixedStamp();

// A context that logs at FixedTime() in the C locale, draws from `random` and records into
// its own observer (without a source, the run draws from its own seeded streams). appFolder
// holds ignorekwds.dat.
struct TestRun {
    explicit TestRun(const std::filesystem::path& appFolder,
                     std::unique_ptr<RandomSource> random = std::make_unique<ZeroRandom>());

    // The lines logged, each without the fixed time stamp (checked to be there).
    std::vector<std::string> Messages() const;

    RecordingObserver observer;
    std::unique_ptr<RandomSource> random;
    RunContext context;
};

// A file that exists but whose reading fails, also for root: a link to this process's memory,
// whose first page is never mapped.
std::filesystem::path UnreadableFile(const std::filesystem::path& at);

// A line as the log holds it: the fixed time stamp followed by the message.
std::string Logged(const std::string& message);

// Synonym copies of articles written below a temporary folder: settings with the synonym
// action on and the output folder "out", a run whose app folder is "app" (both made).
class SynonymCopyFixture : public ::testing::Test {
protected:
    SynonymCopyFixture();

    // Writes an article below "in"; returns its path.
    std::string Article(const std::string& bytes, const std::string& name = "art.txt") const;
    // The bytes of a file of "out".
    std::string Out(const std::string& name) const;

    TempDir dir;
    JobSettings settings;
    TestRun run{dir.path() / "app"};
};

}  // namespace pf::test
