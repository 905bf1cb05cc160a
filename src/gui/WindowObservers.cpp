/*
 * Keeps the window alive and up to date while a run or a scan works on the GUI thread. Log lines,
 * gauge values and article rows are gathered first and shown in batches, since updating the
 * widgets for each one would slow the work. The work must call ServiceUserInterface regularly: it
 * shows a batch that is due, then lets UiServicer process events at its own interval. The
 * observers' destructors show what is still waiting.
 */
#include "gui/WindowObservers.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <algorithm>
#include <limits>

#include "gui/QtText.h"
#include "gui/SourceArticleModel.h"

namespace pf {

namespace {
constexpr auto kLogFlushInterval = std::chrono::milliseconds(40);
// A batch larger than this takes the log view long enough to lay out that the window would
// stall between two services, so it is shown at once.
constexpr std::size_t kMaxPendingLines = 2000;
}  // namespace

GaugeBarState MapGauge(std::int64_t maximum, std::int64_t position) {
    if (maximum <= 0) {
        // An empty bar. A range of 0 to 0 would make QProgressBar show its busy animation instead.
        return {1, 0};
    }
    // A position outside the range is pulled in: 120 of 100 becomes 100, and -5 becomes 0.
    position = std::clamp<std::int64_t>(position, 0, maximum);
    constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
    if (maximum <= kIntMax) {
        return {static_cast<int>(maximum), static_cast<int>(position)};
    }
    // Keep the share drawn: scale both into the range a QProgressBar holds.
    const long double share =
        static_cast<long double>(position) / static_cast<long double>(maximum);
    // For a maximum of 4294967294 and a position of 2147483647 the share is 0.5, which gives
    // 1073741823 of 2147483647.
    return {static_cast<int>(kIntMax), static_cast<int>(share * static_cast<long double>(kIntMax))};
}

UiServicer::UiServicer(std::chrono::milliseconds interval) : interval_(interval) {}

bool UiServicer::Service() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < interval_) {
        return false;
    }
    ServiceNow();
    return true;
}

void UiServicer::ServiceNow() {
    // Event handlers run inside this call, so a click can change state in the middle of the
    // caller's work.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Stamped after the events, so the time they took does not count towards the next interval.
    last_ = std::chrono::steady_clock::now();
}

void ShowGauge(QProgressBar& bar, const RunGauge& gauge) {
    const GaugeBarState state = MapGauge(gauge.maximum, gauge.position);
    bar.setRange(0, state.maximum);
    bar.setValue(state.value);
}

WindowRunObserver::WindowRunObserver(QPlainTextEdit* log, QProgressBar* gaugeBar, RunGauge& gauge,
                                     UiServicer& servicer)
    : log_(log), gaugeBar_(gaugeBar), gauge_(gauge), servicer_(servicer) {}

WindowRunObserver::~WindowRunObserver() {
    // The log view and the bar must still exist when the observer goes.
    Flush();
}

void WindowRunObserver::AddLogLine(const std::string& line) {
    // The break goes between lines, not after the last, because appendPlainText starts a new
    // paragraph itself: "a" and "b" wait as "a\nb".
    if (!pending_.empty()) {
        pending_ += '\n';
    }
    pending_ += line;
    ++pendingLines_;
    if (pendingLines_ >= kMaxPendingLines ||
        std::chrono::steady_clock::now() - lastFlush_ >= kLogFlushInterval) {
        Flush();
    }
}

void WindowRunObserver::SetGaugeMaximum(std::int64_t maximum) {
    // The shared gauge changes at once; the bar follows with the next Flush.
    gauge_.maximum = maximum;
    gaugeDirty_ = true;
}

void WindowRunObserver::SetGaugePosition(std::int64_t position) {
    gauge_.position = position;
    gaugeDirty_ = true;
}

void WindowRunObserver::ServiceUserInterface() {
    const auto now = std::chrono::steady_clock::now();
    // Flushed before the events are processed, so the new text can be painted in the same call.
    if (now - lastFlush_ >= kLogFlushInterval) {
        Flush();
    }
    servicer_.Service();
}

void WindowRunObserver::Flush() {
    if (log_ != nullptr && !pending_.empty()) {
        // One append per batch: a million lines stay fast.
        log_->appendPlainText(BytesToDisplay(pending_));
        log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
    }
    pending_.clear();
    pendingLines_ = 0;
    // Also reached without log text, so the gauge moves during quiet stretches.
    ApplyGauge();
    lastFlush_ = std::chrono::steady_clock::now();
}

void WindowRunObserver::ApplyGauge() {
    if (!gaugeDirty_ || gaugeBar_ == nullptr) {
        return;
    }
    ShowGauge(*gaugeBar_, gauge_);
    gaugeDirty_ = false;
}

WindowScanObserver::WindowScanObserver(SourceArticleModel& model, UiServicer& servicer,
                                       std::function<bool()> cancelRequested)
    : model_(model), servicer_(servicer), cancelRequested_(std::move(cancelRequested)) {}

WindowScanObserver::~WindowScanObserver() {
    // Rows added since the last timed flush would otherwise stay out of the list.
    model_.FlushPendingRows();
}

void WindowScanObserver::AddRow(SourceArticle row) {
    model_.AddPending(std::move(row));
}

void WindowScanObserver::ServiceUserInterface() {
    if (std::chrono::steady_clock::now() - lastFlush_ >= kLogFlushInterval) {
        model_.FlushPendingRows();
        lastFlush_ = std::chrono::steady_clock::now();
    }
    servicer_.Service();
}

bool WindowScanObserver::CancelRequested() const {
    // An empty function means the scan cannot be cancelled; calling it would throw.
    return cancelRequested_ && cancelRequested_();
}

}  // namespace pf
