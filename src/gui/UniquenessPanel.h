#pragma once

// Under the run log: how unique the articles of the last completed run are, worked out beside
// the GUI thread, and "Report..." to see every article in the report window.

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ProgramLauncher.h"
#include "common/UserMessages.h"
#include "gui/UniquenessJob.h"

class QLabel;
class QPushButton;

namespace pf {

class ReportWindow;

class UniquenessPanel : public QWidget {
    Q_OBJECT
public:
    explicit UniquenessPanel(QWidget* parent = nullptr);

    // Measures the run's newest articles against the sources it used. Nothing to measure
    // hides the panel. The launcher and messages serve the report window.
    void Measure(const std::vector<std::string>& outputs, const std::vector<std::string>& sources,
                 const std::string& outputFolder, ProgramLauncher& launcher,
                 UserMessages& messages);
    // Forgets the last report (a new run starts); a report under way is cancelled.
    void Clear();

    bool IsMeasuring() const { return job_.IsRunning(); }
    // Tests measure with a fake (see UniquenessJob::UseMeasure).
    void UseMeasure(UniquenessJob::Measure measure) { job_.UseMeasure(std::move(measure)); }
    // The report window while it is open, else nullptr.
    ReportWindow* OpenReportWindow() const;

signals:
    // The summary of a report, or why it could not be worked out, is shown.
    void measureEnded();

private:
    void ShowReport(UniquenessJob::Report report);
    void onReportClicked();

    UniquenessJob job_;
    UniquenessJob::Report report_;
    std::filesystem::path folder_;
    std::vector<std::filesystem::path>
        sources_;  // the report window's side-by-side view needs them
    ProgramLauncher* launcher_ = nullptr;
    UserMessages* messages_ = nullptr;
    QLabel* summaryLabel_ = nullptr;
    QPushButton* reportButton_ = nullptr;
    QPointer<ReportWindow> window_;
};

}  // namespace pf
