/*
 * Keeps a download's running totals and hands the observer a fresh snapshot with rate and time
 * left. Arriving bytes and idle ticks share one throttled path, which the end of a file bypasses.
 * Resumed bytes count as done but stay out of the samples the rate is taken from.
 */
#include "model/DownloadProgress.h"

#include <algorithm>

namespace pf {

namespace {

constexpr auto kRateWindow = std::chrono::seconds(5);
constexpr auto kTellEvery = std::chrono::milliseconds(100);

}  // namespace

DownloadMeter::DownloadMeter(DownloadObserver* observer, std::uint64_t totalBytes)
    : observer_(observer) {
    progress_.totalBytes = totalBytes;
}

void DownloadMeter::StartFile(const std::string& file) {
    progress_.file = file;
}

void DownloadMeter::AddResumed(std::uint64_t bytes) {
    progress_.doneBytes += bytes;
}

void DownloadMeter::TakeBack(std::uint64_t bytes) {
    // The count is unsigned, so taking back too much stops at 0 instead of wrapping.
    progress_.doneBytes -= std::min(bytes, progress_.doneBytes);
}

void DownloadMeter::Add(std::uint64_t bytes, Clock::time_point now) {
    progress_.doneBytes += bytes;
    fetched_ += bytes;
    samples_.emplace_back(now, fetched_);
    // The front goes only once the sample after it is also older than the window, so two samples
    // remain to measure between.
    while (samples_.size() > 2 && now - samples_[1].first > kRateWindow) {
        samples_.pop_front();
    }
    Tell(now, false);
}

void DownloadMeter::Tick(Clock::time_point now) {
    Tell(now, false);
}

void DownloadMeter::EndFile() {
    Tell(Clock::now(), true);
}

void DownloadMeter::Note(const std::string& note) {
    if (observer_ != nullptr) {
        observer_->ShowNote(note);
    }
}

DownloadProgress DownloadMeter::Current(Clock::time_point now) const {
    DownloadProgress progress = progress_;
    if (samples_.size() >= 2) {
        // Measured up to now, not to the last sample, so a stall lowers the rate: 10 MB in 2 s is
        // 5 MB/s, and 3 s later without a byte 2 MB/s.
        const double seconds = std::chrono::duration<double>(now - samples_.front().first).count();
        const double bytes = static_cast<double>(samples_.back().second - samples_.front().second);
        progress.bytesPerSecond = seconds > 0.05 ? bytes / seconds : 0;
    }
    if (progress.totalBytes > 0 && progress.bytesPerSecond > 0) {
        const auto left = progress.totalBytes - std::min(progress.totalBytes, progress.doneBytes);
        progress.secondsLeft = static_cast<double>(left) / progress.bytesPerSecond;
    }
    return progress;
}

void DownloadMeter::Tell(Clock::time_point now, bool always) {
    if (observer_ == nullptr || (!always && now - lastTold_ < kTellEvery)) {
        return;
    }
    lastTold_ = now;
    observer_->ShowProgress(Current(now));
}

}  // namespace pf
