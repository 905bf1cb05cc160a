#pragma once

// Works out a uniqueness report beside the GUI thread and hands the result back on it, so the
// window keeps answering Stop, Back and closing while the outputs are read.

#include <QObject>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "report/UniquenessReport.h"

namespace pf {

class UniquenessJob : public QObject {
    Q_OBJECT
public:
    using Report = std::shared_ptr<const UniquenessReport>;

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

    // Starts measuring; a report still under way is cancelled first.
    void Start(std::vector<std::filesystem::path> outputs,
               std::vector<std::filesystem::path> sources);
    void Cancel();
    bool IsRunning() const { return running_; }

private:
    struct State {
        std::atomic<bool> cancel{false};
    };
    void Join();

    std::shared_ptr<State> state_;
    std::thread worker_;
    bool running_ = false;
};

}  // namespace pf
