// The uniqueness report's benchmark: its time and peak memory as the outputs grow, on two kinds
// of runs, each step in a process of its own (so its peak memory is its own):
// - a real run: the English dictionary's copies (level 2, 5 copies each) of English articles
//   made from WordNet's sentences: 2,000, 8,000 and 100,000 outputs (--small: the first two);
// - a swap of alike outputs: articles of 5 paragraphs from 10 one-paragraph sources, where every
//   output shares paragraphs with most others and many are identical: 2,000, 8,000 and 250,000
//   outputs (--small: 25,000).
// The report works on 2 workers, as `parafold-cli report` on a small machine. Targets: 8,000
// outputs at most 4.5 times the time of 2,000; 100,000 outputs of the real run within 5
// minutes and 1 GiB.
//
//   report_bench [--work DIR] [--keep] [--small]

#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CorpusGenerator.h"
#include "engine/ArticleScan.h"
#include "engine/RunContext.h"
#include "engine/RunJob.h"
#include "lexicon/WordNetFiles.h"
#include "report/UniquenessReport.h"

namespace pf::bench {

namespace {

constexpr unsigned kReportWorkers = 2;
// Sets the output counts: 400, 1,600 and 20,000 source articles times 5 give the 2,000, 8,000 and
// 100,000 outputs that the printed texts and targets name. Changing it means changing the article
// counts and those texts as well.
constexpr int kRealCopies = 5;

// Discards everything a job reports, so that the child's standard output isn't mixed with log
// lines: Spawn parses that output by position.
class QuietObserver : public RunObserver {
public:
    void AddLogLine(const std::string&) override {}
    void SetGaugeMaximum(std::int64_t) override {}
    void SetGaugePosition(std::int64_t) override {}
    void ServiceUserInterface() override {}
};

class QuietProgress : public ReportProgress {
public:
    void Progress(ReportStage, std::size_t, std::size_t) override {}
};

// A run from work/in to work/out with every core.
double RunJobIn(const std::filesystem::path& work, JobSettings settings) {
    RowList scan;
    // The scan is finished before the clock starts, so the returned seconds cover RunJob alone.
    ScanArticleFolder((work / "in").string(), scan);
    QuietObserver observer;
    std::filesystem::create_directories(work / "app");
    RunContext context(observer, work / "app");
    settings.OutputFolder = (work / "out").string();
    settings.InputFolder = (work / "in").string();
    const auto start = Clock::now();
    RunJob(settings, scan.rows, context);
    return SecondsSince(start);
}

double ChildRealRun(const std::filesystem::path& work) {
    JobSettings settings;
    settings.Synonym = true;
    settings.Source = SynonymSource::Dictionary;
    settings.ReplacementLevel = 2;
    settings.Copies = kRealCopies;
    return RunJobIn(work, settings);
}

// The number of outputs comes from ArticlesToWrite here, not from a number of copies per source as
// in ChildRealRun.
double ChildSwapRun(const std::filesystem::path& work, int articles) {
    JobSettings settings;
    settings.Swap = true;
    settings.Keyword = "alike";
    settings.ParagraphsPerArticle = 5;
    settings.ArticlesToWrite = articles;
    return RunJobIn(work, settings);
}

// What `parafold-cli report` does: both folder scans and the measure.
double ChildReport(const std::filesystem::path& work, std::string& summary) {
    // Started before the folders are listed, so both listings count towards the report's time,
    // unlike the scan in RunJobIn.
    const auto start = Clock::now();
    auto outputs = ListArticleFiles((work / "out").string());
    const std::vector<std::string> sourceFiles = ListArticleFiles((work / "in").string());
    const std::vector<std::filesystem::path> sources(sourceFiles.begin(), sourceFiles.end());
    // Taken before the list is moved into MeasureUniqueness; afterwards its size could no longer
    // be relied on for the check below.
    const std::size_t count = outputs.size();
    QuietProgress progress;
    ReportOptions options;
    options.threads = kReportWorkers;
    const auto report = MeasureUniqueness(std::move(outputs), sources, progress, options);
    const double seconds = SecondsSince(start);
    // An absent report, or one that covers fewer or more outputs than were listed, fails the step,
    // so that no time is given for incomplete work.
    if (!report || report->outputs.size() != count) {
        throw std::runtime_error("no report");
    }
    summary = SummaryLine(*report) + " (" + std::to_string(count) + " outputs)";
    return seconds;
}

// Steps: "real-run", "swap-run:ARTICLES", "report".
int RunChild(const std::string& step, const std::filesystem::path& work) {
    std::string summary;
    // Subtracted at the end, so processor time spent before the step is left out. It spans the
    // whole step, including the folder scan that the seconds of a job leave out.
    const double before = ProcessorSeconds();
    double seconds = 0;
    if (step == "real-run") {
        seconds = ChildRealRun(work);
    } else if (step.rfind("swap-run:", 0) == 0) {
        // The prefix "swap-run:" has 9 characters, so "swap-run:8000" yields 8000. A count that
        // isn't a number makes std::stoi throw, which main turns into exit code 1.
        seconds = ChildSwapRun(work, std::stoi(step.substr(9)));
    } else if (step == "report") {
        seconds = ChildReport(work, summary);
    } else {
        throw std::runtime_error("unknown step " + step);
    }
    // The format that Spawn reads back: seconds, peak KiB and processor seconds on one line, then
    // the summary on the next. For the two job steps the summary line is empty.
    std::cout << seconds << " " << PeakResidentKiB() << " " << ProcessorSeconds() - before << "\n"
              << summary << "\n";
    return 0;
}

// One child's figures as the parent reads them from its output.
struct Measured {
    double seconds = 0;
    double peakMiB = 0;
    double processorSeconds = 0;
    std::string summary;
};

// Starts this same program again with --child, which main hands to RunChild, and parses what it
// prints. Any change to the output there must be matched here.
Measured Spawn(const std::string& self, const std::string& step,
               const std::filesystem::path& work) {
    const std::string output =
        RunChildProcess(self, {"--child", step, "--work", work.string()}, "step " + step);
    Measured measured;
    long peakKiB = 0;
    std::istringstream stream(output);
    stream >> measured.seconds >> peakKiB >> measured.processorSeconds;
    // Skips the line break left after the third number; without this, getline would stop at once
    // and the summary would be lost.
    stream.ignore();
    std::getline(stream, measured.summary);
    measured.peakMiB = static_cast<double>(peakKiB) / 1024.0;
    return measured;
}

std::string Figures(const Measured& measured) {
    return Fixed(measured.seconds) + " s (processor " + Fixed(measured.processorSeconds) +
           " s), peak " + Fixed(measured.peakMiB, 1) + " MiB";
}

// Runs the job of `runStep` in `folder` (whose `in` holds its sources), then the report of its
// outputs; the outputs are removed afterwards unless kept.
Measured RunThenReport(const std::string& self, const std::string& runStep,
                       const std::filesystem::path& folder, const std::string& what, bool keep) {
    // Outputs left by an earlier run with --keep would otherwise be listed and measured along with
    // the new ones.
    std::filesystem::remove_all(folder / "out");
    std::filesystem::create_directories(folder / "out");
    // The job has to end before the report starts, as the report measures the files it leaves in
    // "out". Its time is only printed; the caller gets the report's figures.
    const Measured run = Spawn(self, runStep, folder);
    std::cout << what << ": run " << Fixed(run.seconds) << " s" << std::endl;
    const Measured report = Spawn(self, "report", folder);
    std::cout << "  report on " << kReportWorkers << " workers: " << Figures(report) << "\n  "
              << report.summary << std::endl;
    if (!keep) {
        std::filesystem::remove_all(folder / "out");
    }
    return report;
}

// Four times the outputs would take 4.0 times as long if the time grew in step with them; 2 s
// against 9 s would be exactly 4.5. The labels are fixed, so callers must pass the 2,000 and 8,000
// output reports in this order.
void Ratio(const Measured& small, const Measured& large) {
    std::cout << "  8,000 outputs / 2,000 outputs = " << Fixed(large.seconds / small.seconds)
              << " in time (target at most 4.5), "
              << Fixed(large.processorSeconds / small.processorSeconds) << " in processor time"
              << std::endl;
}

void RealRuns(const std::string& self, const std::filesystem::path& work, bool keep, bool small) {
    // Only the real run needs WordNet, so the swap runs still go ahead without it.
    if (!WordNetInstalled()) {
        std::cout << "Real run: skipped, WordNet is not installed (wordnet-base, "
                     "wordnet-sense-index)"
                  << std::endl;
        return;
    }
    std::vector<std::size_t> articles = {400, 1600};
    if (!small) {
        articles.push_back(20000);
    }
    std::vector<Measured> reports;
    for (const std::size_t count : articles) {
        const std::filesystem::path folder = work / ("real-" + std::to_string(count));
        // Articles left from an earlier run would add to the sources and so to the number of
        // outputs.
        std::filesystem::remove_all(folder / "in");
        WriteEnglishArticles(folder / "in", count, DefaultWordNetFolder());
        reports.push_back(RunThenReport(self, "real-run", folder,
                                        "Real run: the English dictionary's " +
                                            std::to_string(kRealCopies) + " copies of " +
                                            std::to_string(count) + " English articles, level 2",
                                        keep));
    }
    Ratio(reports[0], reports[1]);
    // The third report exists only without --small.
    if (reports.size() > 2) {
        std::cout << "  100,000 outputs: " << Fixed(reports[2].seconds)
                  << " s (target at most 300), peak " << Fixed(reports[2].peakMiB, 1)
                  << " MiB (target at most 1024)" << std::endl;
    }
}

void SwapRuns(const std::string& self, const std::filesystem::path& work, bool keep, bool small) {
    // The first two sizes must stay 2,000 and 8,000 for Ratio. The third is only printed by
    // RunThenReport and compared with no target.
    std::vector<int> articles = {2000, 8000, small ? 25000 : 250000};
    std::vector<Measured> reports;
    for (const int count : articles) {
        const std::filesystem::path folder = work / ("swap-" + std::to_string(count));
        // Ten sources of one paragraph each, as the printed description says; the 5 paragraphs per
        // article are set in ChildSwapRun.
        WriteSwapSources(folder / "in", SwapCorpus{10, 1});
        reports.push_back(RunThenReport(self, "swap-run:" + std::to_string(count), folder,
                                        "Swap: " + std::to_string(count) +
                                            " articles of 5 paragraphs from 10 one-paragraph "
                                            "sources",
                                        keep));
    }
    Ratio(reports[0], reports[1]);
}

int RunParent(const std::string& self, std::filesystem::path work, bool keep, bool small) {
    work = WorkFolder(work, "parafold-report-bench");
    std::cout << "Work folder: " << work.string() << (small ? "  (--small)" : "") << std::endl;
    RealRuns(self, work, keep, small);
    SwapRuns(self, work, keep, small);
    if (!keep) {
        std::filesystem::remove_all(work);
    }
    return 0;
}

}  // namespace

}  // namespace pf::bench

int main(int argc, char** argv) {
    using namespace pf::bench;
    try {
        const auto options = ParseBenchOptions(argc, argv);
        // The shared options can carry a worker count, but it is refused here because the report's
        // workers are fixed by kReportWorkers.
        if (!options || options->workers != 0) {
            std::cerr << "usage: report_bench [--work DIR] [--keep] [--small]\n";
            return 2;
        }
        // Tested before anything else is started: a child does its one step and returns, and only
        // a process without --child goes on to spawn others.
        if (!options->child.empty()) {
            return RunChild(options->child, options->work);
        }
        // The real path of the running program on Linux, so children start whatever argv[0] or the
        // current folder is.
        const std::string self = std::filesystem::canonical("/proc/self/exe").string();
        return RunParent(self, options->work, options->keep, options->small);
    } catch (const std::exception& error) {
        std::cerr << "report_bench: " << error.what() << "\n";
        return 1;
    }
}
