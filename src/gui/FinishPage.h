#pragma once

// The wizard's last page: the note on the chosen actions, "Process Now!", the run log, the
// gauge and Stop.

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
    // The gauge's values, kept across runs since a run does not reset them.
    RunGauge& Gauge() { return gauge_; }
    // The uniqueness of what the last completed run made, under the log.
    UniquenessPanel& Uniqueness() const { return *uniquenessPanel_; }

signals:
    void processClicked();
    void stopClicked();

private:
    RunGauge gauge_;
    QLabel* statusLabel_ = nullptr;
    QPushButton* processButton_ = nullptr;
    QPlainTextEdit* logView_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    UniquenessPanel* uniquenessPanel_ = nullptr;
};

}  // namespace pf
