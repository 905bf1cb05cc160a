#pragma once

// Works out a uniqueness report beside the GUI thread (a WorkThread) and hands the result back
// on it, so the window keeps answering Stop, Back and closing while the outputs are read.

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "gui/WorkThread.h"
#include "report/UniquenessReport.h"

namespace pf {

class UniquenessJob : public QObject {
    Q_OBJECT
public:
    using Report = std::shared_ptr<const UniquenessReport>;
    // Measures as MeasureUniqueness does (which sees a cancel through progress); tests put a
    // fake in its place that waits for the stop token.
    using Measure = std::function<std::optional<UniquenessReport>(
        const std::vector<std::string>& outputs, const std::vector<std::filesystem::path>& sources,
        ReportProgress& progress, std::stop_token stop)>;

    explicit UniquenessJob(QObject* parent = nullptr);
    // Cancels a report under way and waits for its worker to notice (a fraction of a second).
    ~UniquenessJob() override;
    UniquenessJob(const UniquenessJob&) = delete;
    UniquenessJob& operator=(const UniquenessJob&) = delete;

    // Called on the GUI thread: the report, or the message of the error that ended it. Never
    // called for a job that was cancelled or replaced.
    std::function<void(Report)> onFinished;
    std::function<void(const std::string& message)> onFailed;
    // Share of the current stage done, 0 to 100, with the stage's name.
    std::function<void(const std::string& stage, int percent)> onProgress;

    void UseMeasure(Measure measure) { measure_ = std::move(measure); }

    // Starts measuring; a report still under way is cancelled and waited for first.
    void Start(std::vector<std::string> outputs, std::vector<std::filesystem::path> sources);
    // Asks the report under way to stop; nothing of it is reported any more.
    void Cancel();
    bool IsRunning() const { return running_; }

signals:
    // The worker of a report has ended, however it ended (also when cancelled).
    void workerEnded();

private:
    Measure measure_;
    WorkThread* worker_ = nullptr;
    // Which Start the posts belong to: those of an earlier one are dropped.
    unsigned generation_ = 0;
    bool running_ = false;
};

}  // namespace pf
