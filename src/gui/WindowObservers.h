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

// Log lines to the finish page's log, gauge to the progress bar. The run's thread reports;
// the GUI thread shows, in the order reported.
class WindowRunObserver : public RunObserver {
public:
    // gauge holds the run gauge's values across runs, since a run does not reset it.
    WindowRunObserver(QPlainTextEdit* log, QProgressBar* gaugeBar, RunGauge& gauge);
    ~WindowRunObserver() override;

    // From the run's thread.
    void AddLogLine(const std::string& line) override;
    void SetGaugeMaximum(std::int64_t maximum) override;
    void SetGaugePosition(std::int64_t position) override;
    void ServiceUserInterface() override {}

    // On the GUI thread: shows every line and the gauge as they stand now.
    void Flush();

private:
    // With the lock held: asks the GUI thread for one Flush, unless one is asked for already.
    void PostFlush();

    QPointer<QPlainTextEdit> log_;
    QPointer<QProgressBar> gaugeBar_;
    RunGauge& gauge_;
    std::mutex mutex_;
    // Reported and not shown yet.
    std::string pending_;
    std::optional<std::int64_t> maximum_;
    std::optional<std::int64_t> position_;
    bool flushPosted_ = false;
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
