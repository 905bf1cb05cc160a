// The report beside the window: its result or error comes back on the GUI thread, and a
// cancel, or the job going away, reaches a measure that would otherwise never end.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <condition_variable>
#include <future>
#include <mutex>

#include "gui/UniquenessJob.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using test::TempDir;

TEST(UniquenessJob, ReportsBackOnTheGuiThreadTheReportOrTheError) {
    TempDir dir;
    const auto source = dir.Write("in/a.txt", "one two three four five six");
    const auto copy = dir.Write("out/a.txt", "one two three four five six");
    UniquenessJob job;
    QSignalSpy ended(&job, &UniquenessJob::workerEnded);
    UniquenessJob::Report received;
    std::string failure;
    job.onFinished = [&](UniquenessJob::Report report) { received = report; };
    job.onFailed = [&](const std::string& message) { failure = message; };
    job.Start({copy}, {source});
    EXPECT_TRUE(job.IsRunning());
    ASSERT_TRUE(ended.wait(60000));
    ASSERT_NE(received, nullptr);
    EXPECT_FALSE(job.IsRunning());
    EXPECT_DOUBLE_EQ(received->outputs.at(0).uniqueness, 0.0);

    received = nullptr;
    job.Start({dir / "out" / "missing.txt"}, {source});
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_NE(failure.find("missing.txt"), std::string::npos) << failure;
    EXPECT_EQ(received, nullptr);
}

// A measure that never ends on its own: it waits until the job's stop reaches it, and says
// whether the cancel also reached the progress the real measure checks.
std::optional<UniquenessReport> MeasureUntilCancelled(std::promise<void>& begun,
                                                      bool& progressSawCancel,
                                                      ReportProgress& progress,
                                                      std::stop_token stop) {
    begun.set_value();
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait(lock, stop, [] { return false; });
    progressSawCancel = progress.CancelRequested();
    return UniquenessReport{};  // a report all the same: the job must not show it
}

TEST(UniquenessJob, ACancelReachesTheMeasureAndNothingIsReportedAfterIt) {
    UniquenessJob job;
    std::promise<void> begun;
    bool progressSawCancel = false;
    job.UseMeasure([&](const auto&, const auto&, ReportProgress& progress, std::stop_token stop) {
        return MeasureUntilCancelled(begun, progressSawCancel, progress, stop);
    });
    bool reported = false;
    job.onFinished = [&](UniquenessJob::Report) { reported = true; };
    job.onFailed = [&](const std::string&) { reported = true; };
    QSignalSpy ended(&job, &UniquenessJob::workerEnded);
    job.Start({}, {});
    begun.get_future().wait();  // the measure is under way and would never end by itself
    job.Cancel();
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_TRUE(progressSawCancel);
    EXPECT_FALSE(reported);
    EXPECT_FALSE(job.IsRunning());
}

TEST(UniquenessJob, GoingAwayDuringAReportEndsIt) {
    std::promise<void> begun;
    bool progressSawCancel = false;
    bool reported = false;
    {
        UniquenessJob job;
        job.UseMeasure(
            [&](const auto&, const auto&, ReportProgress& progress, std::stop_token stop) {
                return MeasureUntilCancelled(begun, progressSawCancel, progress, stop);
            });
        job.onFinished = [&](UniquenessJob::Report) { reported = true; };
        job.Start({}, {});
        begun.get_future().wait();
    }  // the destructor cancels and waits: without the cancel this would never return
    QCoreApplication::processEvents();
    EXPECT_TRUE(progressSawCancel);
    EXPECT_FALSE(reported);
}

}  // namespace
}  // namespace pf
