#pragma once

// What a run and a folder scan report to the main window. Each goes on a thread of its own:
// what it reports is gathered there and shown on the GUI thread in batches, one queued call at
// a time, so a window busy with a modal box or a long paint only makes the batches larger.

#include <QPointer>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/RunObserver.h"
#include "gui/RunProgressText.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace pf {

class SourceArticleModel;

// QProgressBar takes int and shows a busy indicator for an empty range; the run's gauge may
// exceed int and a maximum of 0 means an empty bar.
struct GaugeBarState {
    int maximum = 1;
    int value = 0;
};
GaugeBarState MapGauge(std::int64_t maximum, std::int64_t position);

// The finish page's progress bar as the run sees it: starts at maximum 100, position 0.
struct RunGauge {
    std::int64_t maximum = 100;
    std::int64_t position = 0;
};
void ShowGauge(QProgressBar& bar, const RunGauge& gauge);

// Log lines to the finish page's log, the job's progress to the progress bar and the line
// beside it. The run's thread reports; the GUI thread shows, in the order reported. Once a run
// reports the progress of its whole job, the gauge follows that alone and the gauge of one step
// is left out, so the bar runs from 0 to 100 % once.
class WindowRunObserver : public RunObserver {
public:
    // gauge holds the run gauge's values across runs, since a run does not reset it.
    WindowRunObserver(QPlainTextEdit* log, QProgressBar* gaugeBar, QLabel* progressLine,
                      RunGauge& gauge);
    ~WindowRunObserver() override;

    // From the run's thread.
    void AddLogLine(const std::string& line) override;
    void SetGaugeMaximum(std::int64_t maximum) override;
    void SetGaugePosition(std::int64_t position) override;
    void SetRunProgress(const RunProgress& progress) override;
    void ServiceUserInterface() override {}

    // On the GUI thread, before a run starts: the last run's progress is forgotten.
    void BeginRun();
    // On the GUI thread: shows every line and the gauge as they stand now.
    void Flush();
    // On the GUI thread, once the run has ended and been flushed: the line beside the gauge
    // says how it ended and where it stood (nothing when the run reported no progress).
    void EndRun(RunEnd end);
    // The progress last shown in this run.
    const std::optional<RunProgress>& LastProgress() const { return shownProgress_; }

private:
    // With the lock held: asks the GUI thread for one Flush, unless one is asked for already.
    void PostFlush();

    QPointer<QPlainTextEdit> log_;
    QPointer<QProgressBar> gaugeBar_;
    QPointer<QLabel> progressLine_;
    RunGauge& gauge_;
    std::mutex mutex_;
    // Reported and not shown yet.
    std::string pending_;
    std::optional<std::int64_t> maximum_;
    std::optional<std::int64_t> position_;
    std::optional<RunProgress> progress_;
    bool flushPosted_ = false;
    // GUI thread only.
    std::optional<RunProgress> shownProgress_;
};

// Rows of a folder scan into the list model. The scan's thread reports; the GUI thread shows
// the rows in batches, in the order found.
class WindowScanObserver : public ScanObserver,
                           public std::enable_shared_from_this<WindowScanObserver> {
public:
    // stop ends the scan early, keeping the rows so far.
    WindowScanObserver(SourceArticleModel& model, std::stop_token stop);

    // From the scan's thread.
    void AddRow(SourceArticle row) override;
    void ServiceUserInterface() override {}
    bool CancelRequested() const override { return stop_.stop_requested(); }

    // On the GUI thread: queues every row found so far in the model.
    void Flush();

private:
    SourceArticleModel& model_;
    std::stop_token stop_;
    std::mutex mutex_;
    std::vector<SourceArticle> pending_;
    bool flushPosted_ = false;
};

}  // namespace pf
