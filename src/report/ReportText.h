#pragma once

// The report as text for a person or a spreadsheet, the least unique output first. File names
// are shown relative to the output folder, as valid UTF-8.

#include <filesystem>
#include <string>

#include "report/UniquenessReport.h"

namespace pf {

// The file's path below the folder (its full path when it lies elsewhere), for display.
std::string ShownPath(const std::filesystem::path& file, const std::filesystem::path& folder);

// Aligned columns: uniqueness, words, closest other output and its resemblance, file; then
// the summary line. Counts are grouped with commas ("12,500"), in any locale.
std::string ReportTable(const UniquenessReport& report, const std::filesystem::path& folder);

// RFC 4180: a header row, then one row per output; percentages with two decimals, empty
// fields where an output has no value.
std::string ReportCsv(const UniquenessReport& report, const std::filesystem::path& folder);

// A percentage with two decimals, for machine-readable output.
std::string TwoDecimals(double value);

}  // namespace pf
