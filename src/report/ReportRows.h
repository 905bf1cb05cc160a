#pragma once

// The report as a table shows it: each output's path below the output folder, and the outputs
// in the order of every column, worked out once, beside the window, so that showing the table
// or sorting it by a column costs nothing however many outputs there are.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "report/UniquenessReport.h"

namespace pf {

enum class ReportColumn { File, Uniqueness, Words, Closest, Alike };
inline constexpr std::size_t kReportColumns = 5;

class ReportRows {
public:
    // Each column's order, ascending: names in natural order ("copy 2" before "copy 10");
    // uniqueness as OrderByUniqueness orders it (empty outputs last); words, closest output
    // and resemblance with the outputs that have none first; ties by name.
    ReportRows(std::shared_ptr<const UniquenessReport> report, const std::filesystem::path& folder);

    const UniquenessReport& Report() const { return *report_; }
    std::size_t size() const { return shown_.size(); }
    // The output's path below the folder (ShownPath), as valid UTF-8.
    const std::string& Shown(std::size_t output) const { return shown_[output]; }
    // The outputs, by index into the report, in the column's ascending order.
    const std::vector<std::uint32_t>& Order(ReportColumn column) const {
        return orders_[static_cast<std::size_t>(column)];
    }

private:
    std::shared_ptr<const UniquenessReport> report_;
    std::vector<std::string> shown_;
    std::array<std::vector<std::uint32_t>, kReportColumns> orders_;
};

// Makes the rows, or nothing when asked to stop first.
std::shared_ptr<const ReportRows> BuildReportRows(std::shared_ptr<const UniquenessReport> report,
                                                  const std::filesystem::path& folder,
                                                  std::stop_token stop);

}  // namespace pf
