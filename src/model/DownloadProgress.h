#pragma once

// How far a model's download has come, for whoever shows it (a progress bar on a terminal, the
// window's page), and the meter that works out its rate and the time left.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace pf {

struct DownloadProgress {
    std::string file;              // the file under way ("model.safetensors")
    std::uint64_t doneBytes = 0;   // of all the download fetches, a resumed file's part included
    std::uint64_t totalBytes = 0;  // all it fetches; 0 when a file did not say its size
    double bytesPerSecond = 0;     // over the last few seconds
    std::optional<double> secondsLeft;
};

// Told of a download as it goes, on the downloading thread. Either call may set the Cancel flag
// the download was given.
class DownloadObserver {
public:
    virtual ~DownloadObserver() = default;
    // Up to ten times a second while bytes arrive, and as each file ends.
    virtual void ShowProgress(const DownloadProgress& progress) = 0;
    // One line on one file: "vocab.txt: already in the cache", "merges.txt: the model has none".
    virtual void ShowNote(const std::string& note) = 0;
};

// Counts the bytes of a download and tells the observer, no more often than it should be told.
class DownloadMeter {
public:
    using Clock = std::chrono::steady_clock;

    DownloadMeter(DownloadObserver* observer, std::uint64_t totalBytes);

    void StartFile(const std::string& file);
    // Bytes that were there already (a resumed file): done, but no part of the rate.
    void AddResumed(std::uint64_t bytes);
    // A file restarted from its beginning takes back what it had counted.
    void TakeBack(std::uint64_t bytes);
    void Add(std::uint64_t bytes, Clock::time_point now = Clock::now());
    // Tells the observer of the time gone by when no byte came (the rate falls, the time left
    // grows), no more often than bytes would.
    void Tick(Clock::time_point now = Clock::now());
    void EndFile();  // tells the observer whatever the time
    void Note(const std::string& note);

    DownloadProgress Current(Clock::time_point now = Clock::now()) const;

private:
    void Tell(Clock::time_point now, bool always);

    DownloadObserver* observer_;
    DownloadProgress progress_;
    // (time, bytes fetched so far) over the last few seconds, for the rate.
    std::deque<std::pair<Clock::time_point, std::uint64_t>> samples_;
    std::uint64_t fetched_ = 0;
    Clock::time_point lastTold_{};
};

}  // namespace pf
