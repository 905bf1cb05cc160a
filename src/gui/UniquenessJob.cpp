/*
 * Runs MeasureUniqueness on a worker thread and brings progress, result or error back to the
 * thread this object lives in. Each start gets its own State with a cancel flag, shared by the
 * worker, its posted calls and state_, so a late call from a replaced run can be told apart. The
 * worker reaches running_ and the callbacks through posted calls, which is why they need no lock.
 */
#include "gui/UniquenessJob.h"

#include <QMetaObject>
#include <exception>

namespace pf {

namespace {

const char* StageName(ReportStage stage) {
    switch (stage) {
        case ReportStage::ReadingSources:
            return "reading the sources";
        case ReportStage::ScoringOutputs:
            return "reading the outputs";
        case ReportStage::ComparingOutputs:
            return "comparing the outputs";
    }
    return "";
}

class ForwardingProgress : public ReportProgress {
public:
    ForwardingProgress(const std::atomic<bool>& cancel,
                       std::function<void(ReportStage, int)> forward)
        : cancel_(cancel), forward_(std::move(forward)) {}

    void Progress(ReportStage stage, std::size_t done, std::size_t total) override {
        // A total of 0 counts as done and gives 100. Otherwise the division rounds down: 3 of 8
        // gives 37.
        forward_(stage, total == 0 ? 100 : static_cast<int>(done * 100 / total));
    }
    bool CancelRequested() const override { return cancel_; }

private:
    // Refers into the run's State, which the worker's own shared pointer keeps alive.
    const std::atomic<bool>& cancel_;
    std::function<void(ReportStage, int)> forward_;
};

}  // namespace

UniquenessJob::UniquenessJob(QObject* parent) : QObject(parent) {}

UniquenessJob::~UniquenessJob() {
    // The worker captures this, so it must have ended before the members go.
    Cancel();
    Join();
}

void UniquenessJob::Cancel() {
    if (state_) {
        state_->cancel = true;
    }
    running_ = false;
}

void UniquenessJob::Join() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

void UniquenessJob::Start(std::vector<std::filesystem::path> outputs,
                          std::vector<std::filesystem::path> sources) {
    Cancel();
    // Waits for the old worker: assigning to a std::thread that is still joinable would end the
    // program.
    Join();
    auto state = std::make_shared<State>();
    state_ = state;
    running_ = true;
    // What the worker posts runs on the GUI thread; Qt drops it when this object is gone, and
    // it is skipped when the job was cancelled or replaced in the meantime.
    auto post = [this, state](std::function<void()> call) {
        QMetaObject::invokeMethod(
            this,
            [this, state, call = std::move(call)] {
                if (!state->cancel && state == state_) {
                    call();
                }
            },
            Qt::QueuedConnection);
    };
    worker_ = std::thread([this, state, post, outputs = std::move(outputs),
                           sources = std::move(sources)] {
        ForwardingProgress progress(state->cancel, [this, post](ReportStage stage, int percent) {
            post([this, stage, percent] {
                if (onProgress) {
                    onProgress(StageName(stage), percent);
                }
            });
        });
        try {
            std::optional<UniquenessReport> report = MeasureUniqueness(outputs, sources, progress);
            if (!report) {
                return;
            }
            // A std::function has to be copyable; through the shared pointer its copies share one
            // report.
            auto shared = std::make_shared<const UniquenessReport>(std::move(*report));
            post([this, shared] {
                // Cleared before the callback, so IsRunning already answers false inside it.
                running_ = false;
                if (onFinished) {
                    onFinished(shared);
                }
            });
        } catch (const std::exception& error) {
            post([this, message = std::string(error.what())] {
                running_ = false;
                if (onFailed) {
                    onFailed(message);
                }
            });
        }
    });
}

}  // namespace pf
