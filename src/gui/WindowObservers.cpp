/*
 * Collects what the run and scan threads report under a mutex and hands it to the widgets in
 * batches on the GUI thread. The reporting calls only store values and queue one Flush. Flush
 * swaps the stored values out under the lock and touches widgets after releasing it, so slow
 * painting does not hold up the reporting thread. A run goes through BeginRun, its reports, a last
 * Flush and then EndRun, which words its text from the progress Flush remembered.
 */
#include "gui/WindowObservers.h"

#include <QLabel>
#include <QLocale>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <algorithm>
#include <limits>

#include "gui/QtText.h"
#include "gui/SourceArticleModel.h"

namespace pf {

GaugeBarState MapGauge(std::int64_t maximum, std::int64_t position) {
    if (maximum <= 0) {
        return {1, 0};
    }
    // QProgressBar ignores a value outside its range, so 120 of 100 is drawn as 100 of 100.
    position = std::clamp<std::int64_t>(position, 0, maximum);
    constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
    if (maximum <= kIntMax) {
        return {static_cast<int>(maximum), static_cast<int>(position)};
    }
    // Keep the share drawn: scale both into the range a QProgressBar holds.
    const long double share =
        static_cast<long double>(position) / static_cast<long double>(maximum);
    // For position 2147483647 of maximum 4294967294 the share is 0.5, which gives 1073741823 of
    // 2147483647 once the fraction is cut.
    return {static_cast<int>(kIntMax), static_cast<int>(share * static_cast<long double>(kIntMax))};
}

void ShowGauge(QProgressBar& bar, const RunGauge& gauge) {
    const GaugeBarState state = MapGauge(gauge.maximum, gauge.position);
    // The range goes first, because setValue checks the value against the range in force.
    bar.setRange(0, state.maximum);
    bar.setValue(state.value);
}

WindowRunObserver::WindowRunObserver(QPlainTextEdit* log, QProgressBar* gaugeBar,
                                     QLabel* progressLine, RunGauge& gauge)
    : log_(log), gaugeBar_(gaugeBar), progressLine_(progressLine), gauge_(gauge) {}

// Flush touches widgets, so the observer must be destroyed on the GUI thread.
WindowRunObserver::~WindowRunObserver() {
    Flush();
}

void WindowRunObserver::AddLogLine(const std::string& line) {
    const std::lock_guard lock(mutex_);
    if (!pending_.empty()) {
        pending_ += '\n';
    }
    pending_ += line;
    PostFlush();
}

void WindowRunObserver::SetGaugeMaximum(std::int64_t maximum) {
    const std::lock_guard lock(mutex_);
    // A later report overwrites an unshown one, so a batch carries just the newest maximum.
    maximum_ = maximum;
    PostFlush();
}

void WindowRunObserver::SetGaugePosition(std::int64_t position) {
    const std::lock_guard lock(mutex_);
    position_ = position;
    PostFlush();
}

void WindowRunObserver::SetRunProgress(const RunProgress& progress) {
    const std::lock_guard lock(mutex_);
    progress_ = progress;
    PostFlush();
}

void WindowRunObserver::BeginRun() {
    {
        const std::lock_guard lock(mutex_);
        // Progress still waiting from the last run would otherwise be shown as the new run's.
        progress_.reset();
    }
    // While this is empty, Flush lets the gauge of single steps through again.
    shownProgress_.reset();
    if (progressLine_ != nullptr) {
        progressLine_->clear();
    }
    // The gauge starts the job at its beginning, not where the last run left it.
    gauge_.position = 0;
    if (gaugeBar_ != nullptr) {
        ShowGauge(*gaugeBar_, gauge_);
    }
}

void WindowRunObserver::EndRun(RunEnd end) {
    if (progressLine_ != nullptr && shownProgress_) {
        progressLine_->setText(RunEndText(end, *shownProgress_, QLocale()));
    }
}

void WindowRunObserver::PostFlush() {
    if (flushPosted_ || log_ == nullptr) {
        return;
    }
    flushPosted_ = true;
    // Dropped by Qt when the log is gone: the window is going, and shows nothing any more.
    QMetaObject::invokeMethod(
        log_, [this] { Flush(); }, Qt::QueuedConnection);
}

void WindowRunObserver::Flush() {
    std::string lines;
    std::optional<std::int64_t> maximum;
    std::optional<std::int64_t> position;
    std::optional<RunProgress> progress;
    {
        const std::lock_guard lock(mutex_);
        lines.swap(pending_);
        maximum.swap(maximum_);
        position.swap(position_);
        progress.swap(progress_);
        // Cleared in the same locked block as the swaps: a report arriving after it queues a new
        // Flush. Cleared after the painting, it could leave that report waiting with no call
        // queued.
        flushPosted_ = false;
    }
    if (log_ != nullptr && !lines.empty()) {
        // One append per batch: a million lines stay fast.
        log_->appendPlainText(BytesToDisplay(lines));
        log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
    }
    if (progress) {
        shownProgress_ = progress;
        gauge_.maximum = progress->total;
        gauge_.position = progress->done;
        if (progressLine_ != nullptr) {
            progressLine_->setText(ProgressText(*progress, QLocale()));
        }
    } else if (!shownProgress_) {
        // A run that reports no progress of its whole job shows the gauge of each step.
        if (maximum) {
            // Maximum and position arrive separately, so a batch with one of them keeps the
            // other's last value.
            gauge_.maximum = *maximum;
        }
        if (position) {
            gauge_.position = *position;
        }
    }
    if ((progress || maximum || position) && gaugeBar_ != nullptr) {
        ShowGauge(*gaugeBar_, gauge_);
    }
}

WindowScanObserver::WindowScanObserver(SourceArticleModel& model, std::stop_token stop)
    : model_(model), stop_(std::move(stop)) {}

// shared_from_this needs a shared_ptr that already owns the observer and throws std::bad_weak_ptr
// without one.
void WindowScanObserver::AddRow(SourceArticle row) {
    const std::lock_guard lock(mutex_);
    pending_.push_back(std::move(row));
    if (!flushPosted_) {
        flushPosted_ = true;
        // Holds the observer until the GUI thread has taken the rows.
        QMetaObject::invokeMethod(
            &model_, [self = shared_from_this()] { self->Flush(); }, Qt::QueuedConnection);
    }
}

void WindowScanObserver::Flush() {
    std::vector<SourceArticle> rows;
    {
        const std::lock_guard lock(mutex_);
        rows.swap(pending_);
        flushPosted_ = false;
    }
    for (SourceArticle& row : rows) {
        model_.AddPending(std::move(row));
    }
    model_.FlushPendingRows();
}

}  // namespace pf
