#pragma once

// The wizard's last page: the note on the chosen actions, "Process Now!", the run log, the
// gauge with the line on how far the job is, and Stop.

#include <QWidget>

#include "gui/WindowObservers.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace pf {

class UniquenessPanel;

class FinishPage : public QWidget {
    Q_OBJECT
public:
    explicit FinishPage(QWidget* parent = nullptr);

    void ShowStatus(const QString& text);
    // Where the keyboard starts on this page: "Process Now!".
    void FocusProcessButton();
    QPlainTextEdit* Log() const { return logView_; }
    QProgressBar* GaugeBar() const { return progressBar_; }
    // Beside the gauge: "N of M" and the time left, then how the run ended.
    QLabel* ProgressLine() const { return progressLine_; }
    // The gauge's values, kept across runs since a run does not reset them.
    RunGauge& Gauge() { return gauge_; }
    // The uniqueness of what the last completed run made, under the log.
    UniquenessPanel& Uniqueness() const { return *uniquenessPanel_; }

signals:
    void processClicked();
    void stopClicked();

private:
    // The log stays on its last line while it is there: when the panel under it appears the
    // log gets shorter, and its end would scroll out of view.
    void KeepLogEndInView();

    RunGauge gauge_;
    bool logAtEnd_ = true;
    QLabel* statusLabel_ = nullptr;
    QPushButton* processButton_ = nullptr;
    QPlainTextEdit* logView_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* progressLine_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    UniquenessPanel* uniquenessPanel_ = nullptr;
};

}  // namespace pf
