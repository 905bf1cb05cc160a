/*
 * Writes the report as an aligned table or as CSV. Both walk the outputs in the order of
 * OrderByUniqueness and get their cells from RowOf, whose forPerson flag picks the wording and
 * number format. The table needs all its rows in memory first, because the column widths are known
 * only after the last one; the CSV is written row by row.
 */
#include "report/ReportText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/Encoding.h"

namespace pf {

namespace {

struct Row {
    std::string uniqueness;
    std::string words;
    std::string closest;
    std::string resemblance;
    std::string file;
};

// Cells not set here stay empty strings, which is how the CSV gets its empty fields; a person sees
// "empty" or "-" instead. score.closest is an index into report.outputs, not a path.
Row RowOf(const UniquenessReport& report, std::size_t index, const std::filesystem::path& folder,
          bool forPerson) {
    const OutputScore& score = report.outputs[index];
    Row row;
    row.file = ShownPath(score.path, folder);
    row.words = forPerson ? GroupedWithCommas(score.words) : std::to_string(score.words);
    if (score.IsEmpty()) {
        row.uniqueness = forPerson ? "empty" : "";
    } else {
        row.uniqueness = forPerson ? WholePercent(score.uniqueness) : TwoDecimals(score.uniqueness);
    }
    if (score.closest) {
        row.closest = ShownPath(report.outputs[*score.closest].path, folder);
        row.resemblance =
            forPerson ? WholePercent(score.resemblance) : TwoDecimals(score.resemblance);
    } else if (forPerson) {
        row.closest = "-";
        row.resemblance = "-";
    }
    return row;
}

// Text is quoted only when it holds a comma, a quote or a line break, and quotes inside it are
// doubled: a "b", c becomes "a ""b"", c".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// Characters, not bytes, so names with letters beyond ASCII line up too.
std::size_t Width(const std::string& utf8) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so each character counts
    // once by its first byte: "é" is the two bytes C3 A9 and has width 1.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string Padding(const std::string& text, std::size_t width) {
    const std::size_t used = Width(text);
    // The sizes are unsigned, so text wider than the column must be caught before subtracting, or
    // the difference would wrap to a huge count.
    return std::string(width > used ? width - used : 0, ' ');
}

std::string PadRight(const std::string& text, std::size_t width) {
    return text + Padding(text, width);
}

std::string PadLeft(const std::string& text, std::size_t width) {
    return Padding(text, width) + text;
}

}  // namespace

std::string ShownPath(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const std::filesystem::path relative = file.lexically_relative(folder);
    const bool below = !relative.empty() && *relative.begin() != "..";
    return ToValidUtf8((below ? relative : file).string());
}

// snprintf writes at most the array's 32 bytes, terminator included, so a very large value would
// be cut short and not overrun it.
std::string TwoDecimals(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string ReportTable(const UniquenessReport& report, const std::filesystem::path& folder) {
    // The headings are a row like the others, so they count towards the widths and are padded in
    // the same way.
    std::vector<Row> rows = {{"Uniqueness", "Words", "Closest output", "Alike", "File"}};
    for (const std::size_t index : OrderByUniqueness(report)) {
        rows.push_back(RowOf(report, index, folder, true));
    }
    std::size_t widths[4] = {0, 0, 0, 0};
    // The file column has no width: it stands last and is written unpadded.
    for (const Row& row : rows) {
        widths[0] = std::max(widths[0], Width(row.uniqueness));
        widths[1] = std::max(widths[1], Width(row.words));
        widths[2] = std::max(widths[2], Width(row.closest));
        widths[3] = std::max(widths[3], Width(row.resemblance));
    }
    std::string text;
    for (const Row& row : rows) {
        text += PadLeft(row.uniqueness, widths[0]) + "  " + PadLeft(row.words, widths[1]) + "  " +
                PadRight(row.closest, widths[2]) + "  " + PadLeft(row.resemblance, widths[3]) +
                "  " + row.file + "\n";
    }
    return text + SummaryLine(report) + "\n";
}

std::string ReportCsv(const UniquenessReport& report, const std::filesystem::path& folder) {
    std::string text = "file,words,uniqueness,closest,resemblance\r\n";
    for (const std::size_t index : OrderByUniqueness(report)) {
        const Row row = RowOf(report, index, folder, false);
        // Only the two path fields can hold arbitrary text, so only they go through CsvField.
        text += CsvField(row.file) + "," + row.words + "," + row.uniqueness + "," +
                CsvField(row.closest) + "," + row.resemblance + "\r\n";
    }
    return text;
}

}  // namespace pf
