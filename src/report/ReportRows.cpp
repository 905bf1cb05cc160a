/*
 * Sorts the outputs once for each column, so that a later look-up only picks a finished list. The
 * constructor fills shown_ first because the name sort compares those strings. The name order is
 * then the base that the Words, Closest and Alike orders are stably sorted from, while the
 * Uniqueness order is taken from OrderByUniqueness. All orders hold indices into the report's
 * outputs, which report_ keeps alive.
 */
#include "report/ReportRows.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "report/NaturalOrder.h"
#include "report/ReportText.h"

namespace pf {

namespace {

// Outputs without a value come first, then by the value, then by name.
template <typename Value>
std::vector<std::uint32_t> OrderBy(const std::vector<std::uint32_t>& byName, Value value) {
    // Starting from the name order and sorting stably is what settles ties by name: the comparison
    // itself never looks at names.
    std::vector<std::uint32_t> order = byName;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const auto x = value(a);
        const auto y = value(b);
        // When just one of the two has a value, the one without goes first. When neither has one,
        // the last line answers false both ways, which makes them a tie.
        if (x.has_value() != y.has_value()) {
            return !x.has_value();
        }
        return x.has_value() && *x < *y;
    });
    return order;
}

}  // namespace

ReportRows::ReportRows(std::shared_ptr<const UniquenessReport> report,
                       const std::filesystem::path& folder)
    : report_(std::move(report)) {
    // Read through report_, since the parameter has been moved from by now.
    const std::vector<OutputScore>& outputs = report_->outputs;
    shown_.reserve(outputs.size());
    for (const OutputScore& score : outputs) {
        shown_.push_back(ShownPath(score.path, folder));
    }
    std::vector<std::uint32_t> byName(outputs.size());
    std::iota(byName.begin(), byName.end(), 0u);
    // Outputs whose shown paths compare equal are ordered by their stored paths.
    std::sort(byName.begin(), byName.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int shown = CompareNaturally(shown_[a], shown_[b]);
        return shown != 0 ? shown < 0 : NaturallyBefore(outputs[a].path, outputs[b].path);
    });
    const std::vector<std::size_t> byUniqueness = OrderByUniqueness(*report_);
    orders_[static_cast<std::size_t>(ReportColumn::Uniqueness)].assign(byUniqueness.begin(),
                                                                       byUniqueness.end());
    orders_[static_cast<std::size_t>(ReportColumn::Words)] =
        OrderBy(byName, [&](std::uint32_t i) { return std::optional(outputs[i].words); });
    // Closest outputs in the order of their own names.
    std::vector<std::uint32_t> nameRank(outputs.size());
    // Turns the order inside out, from place to output into output to place: byName {2, 0, 1}
    // gives nameRank {1, 2, 0}.
    for (std::size_t place = 0; place < byName.size(); ++place) {
        nameRank[byName[place]] = static_cast<std::uint32_t>(place);
    }
    orders_[static_cast<std::size_t>(ReportColumn::Closest)] =
        OrderBy(byName, [&](std::uint32_t i) -> std::optional<std::uint32_t> {
            const auto& closest = outputs[i].closest;
            return closest ? std::optional(nameRank[*closest]) : std::nullopt;
        });
    orders_[static_cast<std::size_t>(ReportColumn::Alike)] =
        OrderBy(byName, [&](std::uint32_t i) -> std::optional<double> {
            return outputs[i].closest ? std::optional(outputs[i].resemblance) : std::nullopt;
        });
    // Moved only here, as the OrderBy calls above still copy byName.
    orders_[static_cast<std::size_t>(ReportColumn::File)] = std::move(byName);
}

std::shared_ptr<const ReportRows> BuildReportRows(std::shared_ptr<const UniquenessReport> report,
                                                  const std::filesystem::path& folder,
                                                  std::stop_token stop) {
    // The stop request is looked at once, before the sorting; a request that comes later does not
    // interrupt it.
    if (stop.stop_requested()) {
        return nullptr;
    }
    return std::make_shared<const ReportRows>(std::move(report), folder);
}

}  // namespace pf
