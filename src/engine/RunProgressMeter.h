#pragma once

// The share of a whole job done, for the one gauge of a run: every article and copy that each
// stage will write, known from the job when the run starts, counted as each is finished.

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/JobSettings.h"
#include "engine/RunObserver.h"

namespace pf {

// What each stage of a job writes, counted from its settings and its checked articles: the
// swapped articles, the synonym copies (none at level 0), the insertions of the newest
// version of every article.
struct JobPlan {
    std::int64_t swapArticles = 0;
    std::int64_t synonymCopies = 0;
    std::int64_t insertions = 0;
    std::int64_t Total() const { return swapArticles + synonymCopies + insertions; }
};
JobPlan PlanOf(const JobSettings& settings, const std::vector<SourceArticle>& articles);

class RunProgressMeter {
public:
    using Clock = std::chrono::steady_clock;

    explicit RunProgressMeter(RunObserver& observer,
                              std::function<Clock::time_point()> clock = Clock::now)
        : observer_(observer), clock_(std::move(clock)) {}

    // A new job of `total` articles and copies; shows 0 of total. A meter with no job (a
    // transform called on its own) shows nothing.
    void Begin(std::int64_t total);
    // One more article or copy is finished.
    void Advance(std::int64_t count = 1);
    // A stage is over: whatever it did not write (an article missing or left out) counts as
    // done, so the gauge ends at the total. `through` is the job's count up to that stage's end.
    void CompleteThrough(std::int64_t through);
    // Shows what is done now, however soon after the last time.
    void ShowNow();
    void End() { total_ = 0; }

    std::int64_t Done() const { return done_; }

private:
    // At most about 20 times a second: a job of a million small files must not flood a window.
    static constexpr std::chrono::milliseconds kInterval{50};

    void Show(bool always);

    RunObserver& observer_;
    std::function<Clock::time_point()> clock_;
    std::int64_t total_ = 0;
    std::int64_t done_ = 0;
    Clock::time_point started_{};
    Clock::time_point lastShown_{};
};

}  // namespace pf
