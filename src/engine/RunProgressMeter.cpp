/*
 * Turns a job into a count of items to write and reports the share done to the observer. PlanOf
 * supplies the total for Begin; Advance and CompleteThrough then raise the count, capped at that
 * total. Reports all pass through Show, which may drop one that follows too soon after the last.
 */
#include "engine/RunProgressMeter.h"

#include <algorithm>

namespace pf {

JobPlan PlanOf(const JobSettings& settings, const std::vector<SourceArticle>& articles) {
    const auto checked = static_cast<std::int64_t>(
        std::count_if(articles.begin(), articles.end(), [](const auto& a) { return a.Checked; }));
    JobPlan plan;
    plan.swapArticles = settings.Swap ? settings.ArticlesToWrite : 0;
    const std::int64_t synonymInputs = settings.Swap ? plan.swapArticles : checked;
    const bool levelZero = settings.ReplacementLevel && *settings.ReplacementLevel == 0;
    if (settings.Synonym && !levelZero) {
        // 3 checked articles, no swap and 2 copies give 6 here; with Insert on, the total is 12.
        plan.synonymCopies = synonymInputs * settings.Copies;
    }
    if (settings.Insert) {
        plan.insertions = settings.Synonym ? plan.synonymCopies : synonymInputs;
    }
    return plan;
}

void RunProgressMeter::Begin(std::int64_t total) {
    total_ = std::max<std::int64_t>(total, 0);
    done_ = 0;
    started_ = clock_();
    if (total_ > 0) {
        Show(true);
    }
}

void RunProgressMeter::Advance(std::int64_t count) {
    if (total_ == 0) {
        return;
    }
    done_ = std::min(total_, done_ + count);
    // The last item is shown even within the interval, or the gauge could rest short of the total.
    Show(done_ == total_);
}

void RunProgressMeter::CompleteThrough(std::int64_t through) {
    // The count never moves back.
    if (total_ == 0 || through <= done_) {
        return;
    }
    done_ = std::min(total_, through);
    Show(true);
}

void RunProgressMeter::ShowNow() {
    if (total_ > 0) {
        Show(true);
    }
}

void RunProgressMeter::Show(bool always) {
    const Clock::time_point now = clock_();
    if (!always && now - lastShown_ < kInterval) {
        return;
    }
    lastShown_ = now;
    RunProgress progress;
    progress.done = done_;
    progress.total = total_;
    // The time so far, spread over what is left: once a second's work or a hundredth of the
    // job is done, the rate says something.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - started_);
    // 20 of 100 done in 5000 ms is 250 ms an item, so the 80 left give 20 s. The test of done_
    // also prevents a division by zero.
    if (done_ > 0 && (elapsed >= std::chrono::seconds(1) || done_ * 100 >= total_)) {
        const double perItem = static_cast<double>(elapsed.count()) / static_cast<double>(done_);
        const double left = perItem * static_cast<double>(total_ - done_) / 1000.0;
        progress.timeLeft = std::chrono::seconds(static_cast<std::int64_t>(left + 0.5));
    }
    observer_.SetRunProgress(progress);
}

}  // namespace pf
