#include "gui/UniquenessJob.h"

#include <optional>
#include <string>

#include "common/UserMessages.h"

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
    ForwardingProgress(std::stop_token stop, std::function<void(ReportStage, int)> forward)
        : stop_(std::move(stop)), forward_(std::move(forward)) {}

    void Progress(ReportStage stage, std::size_t done, std::size_t total) override {
        forward_(stage, total == 0 ? 100 : static_cast<int>(done * 100 / total));
    }
    bool CancelRequested() const override { return stop_.stop_requested(); }

private:
    std::stop_token stop_;
    std::function<void(ReportStage, int)> forward_;
};

}  // namespace

UniquenessJob::UniquenessJob(QObject* parent)
    : QObject(parent),
      measure_([](const auto& outputs, const auto& sources, ReportProgress& progress,
                  std::stop_token) { return MeasureUniqueness(outputs, sources, progress); }),
      worker_(new WorkThread(this)) {}

UniquenessJob::~UniquenessJob() {
    Cancel();
    worker_->Join();
}

void UniquenessJob::Cancel() {
    worker_->RequestStop();
    ++generation_;
    running_ = false;
}

void UniquenessJob::Start(std::vector<std::string> outputs,
                          std::vector<std::filesystem::path> sources) {
    Cancel();
    worker_->Join();
    const unsigned generation = generation_;
    running_ = true;
    // What the worker posts runs on the GUI thread; it is skipped when the job was cancelled
    // or replaced in the meantime.
    auto post = [this, generation](std::function<void()> call) {
        worker_->Post([this, generation, call = std::move(call)] {
            if (generation == generation_) {
                call();
            }
        });
    };
    const bool started =
        worker_->Start([this, post, measure = measure_, outputs = std::move(outputs),
                        sources = std::move(sources)](std::stop_token stop) {
            ForwardingProgress progress(stop, [this, post](ReportStage stage, int percent) {
                post([this, stage, percent] {
                    if (onProgress) {
                        onProgress(StageName(stage), percent);
                    }
                });
            });
            const auto fail = [this, post](const std::string& message) {
                post([this, message] {
                    running_ = false;
                    if (onFailed) {
                        onFailed(message);
                    }
                });
            };
            const std::optional<std::string> failure = FailureOf([&] {
                std::optional<UniquenessReport> report = measure(outputs, sources, progress, stop);
                if (report && !stop.stop_requested()) {
                    auto shared = std::make_shared<const UniquenessReport>(std::move(*report));
                    post([this, shared] {
                        running_ = false;
                        if (onFinished) {
                            onFinished(shared);
                        }
                    });
                }
            });
            if (failure) {
                fail(*failure);
            }
            worker_->Post([this] { emit workerEnded(); });
        });
    if (!started) {
        running_ = false;
        if (onFailed) {
            onFailed("The report could not be started: the system has no thread to spare.");
        }
    }
}

}  // namespace pf
