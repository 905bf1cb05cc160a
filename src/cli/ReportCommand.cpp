// parafold-cli report: how unique the articles of an output folder are against the source
// articles of an input folder, and which outputs resemble each other.

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>

#include "cli/Command.h"
#include "cli/JsonText.h"
#include "common/Encoding.h"
#include "common/FileError.h"
#include "report/ReportText.h"
#include "report/UniquenessReport.h"

namespace pf::cli {

namespace {

// A bar on a terminal's stderr, redrawn at most every 100 ms; nothing elsewhere, so a
// redirected report holds the report only.
class TerminalProgress : public ReportProgress {
public:
    TerminalProgress(std::ostream& err, bool onTerminal) : err_(err), onTerminal_(onTerminal) {}
    // Also runs when an exception leaves the scope, so an error message or the report starts on a
    // line without a leftover bar.
    ~TerminalProgress() override { Clear(); }
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void Progress(ReportStage stage, std::size_t done, std::size_t total) override {
        if (!onTerminal_) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        // The first call draws at once because drawn_ is still false, and a call with done equal
        // to total is never skipped, so a stage does not end on a stale, partly filled bar.
        if (drawn_ && now - last_ < std::chrono::milliseconds(100) && done != total) {
            return;
        }
        last_ = now;
        constexpr std::size_t kWidth = 30;
        // An empty stage shows a full bar, which also avoids dividing by zero. Otherwise 7 of 20
        // fills 7 * 30 / 20 = 10 of the 30 cells. done must not exceed total, as the padding below
        // is an unsigned subtraction.
        const std::size_t filled = total == 0 ? kWidth : done * kWidth / total;
        // The carriage return redraws over the same line, and the closing escape sequence erases
        // what a longer earlier line left behind. The stage names are padded to one width so the
        // bar does not shift between stages.
        err_ << "\r" << StageName(stage) << " [" << std::string(filled, '#')
             << std::string(kWidth - filled, ' ') << "] " << done << "/" << total << "\x1b[K"
             << std::flush;
        drawn_ = true;
    }

    void Clear() {
        if (drawn_) {
            err_ << "\r\x1b[K" << std::flush;
            drawn_ = false;
        }
    }

private:
    static const char* StageName(ReportStage stage) {
        switch (stage) {
            case ReportStage::ReadingSources:
                return "Reading sources  ";
            case ReportStage::ScoringOutputs:
                return "Scoring outputs  ";
            case ReportStage::ComparingOutputs:
                return "Comparing outputs";
        }
        return "";
    }

    std::ostream& err_;
    bool onTerminal_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point last_{};
};

// Rounds to two decimals, so 87.456 becomes 8745.6, then 8746, then 87.46. Without a score the
// value is ignored and null is written, which keeps "not measured" apart from a real 0.
Json PercentOrNull(bool has, double value) {
    return has ? Json(std::round(value * 100.0) / 100.0) : Json(nullptr);
}

std::string ReportJson(const UniquenessReport& report, const std::filesystem::path& folder) {
    const UniquenessSummary& summary = report.summary;
    Json json = Json::object();
    Json& head = json["summary"];
    head["outputs"] = summary.outputs;
    head["median"] = PercentOrNull(summary.median.has_value(), summary.median.value_or(0));
    if (summary.lowest) {
        const OutputScore& lowest = report.outputs[*summary.lowest];
        head["lowest"] = {{"file", ShownPath(lowest.path, folder)},
                          {"uniqueness", PercentOrNull(true, lowest.uniqueness)}};
    } else {
        head["lowest"] = nullptr;
    }
    head["alikePairs"] = summary.alikePairs;
    head["alikePairsAtLeast"] = summary.alikePairsAtLeast;
    head["text"] = SummaryLine(report);
    Json& rows = json["outputs"] = Json::array();
    for (const std::size_t index : OrderByUniqueness(report)) {
        const OutputScore& score = report.outputs[index];
        Json row = Json::object();
        row["file"] = ShownPath(score.path, folder);
        row["words"] = score.words;
        row["uniqueness"] = PercentOrNull(!score.IsEmpty(), score.uniqueness);
        row["closest"] = score.closest
                             ? Json(ShownPath(report.outputs[*score.closest].path, folder))
                             : Json(nullptr);
        row["resemblance"] = PercentOrNull(score.closest.has_value(), score.resemblance);
        rows.push_back(std::move(row));
    }
    return json.dump(2) + "\n";
}

int Report(const std::string& outputFolder, const std::string& sourceFolder,
           const std::string& format, CommandContext& context) {
    // Not there: a usage error, as for the folders of run.
    RequireExistingFolder("OUTPUT_FOLDER", outputFolder);
    const bool onTerminal = &context.err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
    std::optional<UniquenessReport> report;
    try {
        auto outputs = ListArticleFiles(outputFolder);
        const std::vector<std::string> sourceFiles = ListArticleFiles(sourceFolder);
        const std::vector<std::filesystem::path> sources(sourceFiles.begin(), sourceFiles.end());
        TerminalProgress progress(context.err, onTerminal);
        report = MeasureUniqueness(std::move(outputs), sources, progress);
    } catch (const FileError& error) {
        context.err << "parafold-cli report: " << error.what() << "\n";
        return kExitFailure;
    }
    if (!report) {
        return kExitFailure;  // never cancelled here: Ctrl-C ends the process
    }
    if (format == "json") {
        context.out << ReportJson(*report, outputFolder);
    } else if (format == "csv") {
        context.out << ReportCsv(*report, outputFolder);
    } else {
        context.out << ReportTable(*report, outputFolder);
    }
    return kExitOk;
}

void DefineReport(CommandDefinition& command) {
    struct Options {
        std::string outputs;
        std::string sources;
        std::string format = "table";
    };
    auto options = std::make_shared<Options>();
    command.App()
        .add_option("OUTPUT_FOLDER", options->outputs, "the folder a run wrote to")
        ->required();
    command.App()
        .add_option("--sources", options->sources, "the folder of the source articles")
        ->type_name("FOLDER")
        ->required()
        ->check(WithoutLabel(CLI::ExistingDirectory));
    command.App()
        .add_option("--format", options->format, "table (the default), json or csv")
        ->type_name("table|json|csv")
        ->check(OneOf({"table", "json", "csv"}));
    AddExamples(command.App(),
                {"parafold-cli report out --sources articles",
                 "parafold-cli report out --sources articles --format csv > report.csv"});
    command.Runs([options](CommandContext& context) {
        return Report(options->outputs, options->sources, options->format, context);
    });
}

// Nothing here calls DefineReport directly; the command is reached through the pointer handed over
// in this registration.
const CommandRegistration registration{{
    "report",
    "how unique the .txt files of an output folder are against the source articles, and which "
    "of them resemble each other; the least unique first",
    &DefineReport,
}};

}  // namespace

}  // namespace pf::cli
