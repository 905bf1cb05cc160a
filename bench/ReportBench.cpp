// The uniqueness report's benchmark: the synonym replacement writes copies of the benchmark's
// synthetic articles, then the report measures them against those articles. Each step runs in a
// process of its own, so its peak memory is its own; the report's time is set against the
// run's that wrote its input.
//
//   report_bench [--work DIR] [--keep] [--small]
//
// Full size: 1,000 articles of 500 words, 100 copies each (100,000 outputs). --small: 100
// articles, so 10,000 outputs. Then the report's cost when the outputs are alike: a swap of
// 250,000 articles of 5 paragraphs from 10 one-paragraph sources (--small: 25,000), where
// every output shares paragraphs with most others and many are identical.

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
#include "report/UniquenessReport.h"

namespace pf::bench {

namespace {

constexpr int kCopies = 100;
constexpr int kSwapArticles = 250000;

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

SynonymCorpus CorpusFor(bool small) {
    SynonymCorpus corpus;
    if (small) {
        corpus.articles /= 10;
    }
    return corpus;
}

// The synonym scenario of the engine's benchmark with 100 copies of every article.
double ChildRun(const std::filesystem::path& work) {
    RowList scan;
    ScanArticleFolder((work / "in").string(), scan);
    QuietObserver observer;
    RunContext context(observer, work / "app");
    JobSettings settings;
    settings.Synonym = true;
    settings.ReplacementLevel = 5;
    settings.Copies = kCopies;
    settings.SynonymListPath = (work / "small.syn").string();
    settings.OutputFolder = (work / "out").string();
    settings.InputFolder = (work / "in").string();
    const auto start = Clock::now();
    RunJob(settings, scan.rows, context);
    return SecondsSince(start);
}

// The swap of alike outputs: 5 paragraphs from a pool of 10.
double ChildSwapRun(const std::filesystem::path& work, bool small) {
    RowList scan;
    ScanArticleFolder((work / "swap-in").string(), scan);
    QuietObserver observer;
    RunContext context(observer, work / "app");
    JobSettings settings;
    settings.Swap = true;
    settings.Keyword = "alike";
    settings.ParagraphsPerArticle = 5;
    settings.ArticlesToWrite = small ? kSwapArticles / 10 : kSwapArticles;
    settings.OutputFolder = (work / "swap-out").string();
    settings.InputFolder = (work / "swap-in").string();
    const auto start = Clock::now();
    RunJob(settings, scan.rows, context);
    return SecondsSince(start);
}

// What `parafold-cli report` does: both folder scans and the measure.
double ChildReport(const std::filesystem::path& work, const std::string& out, const std::string& in,
                   std::string& summary) {
    const auto start = Clock::now();
    auto outputs = ListArticleFiles((work / out).string());
    const std::vector<std::string> sourceFiles = ListArticleFiles((work / in).string());
    const std::vector<std::filesystem::path> sources(sourceFiles.begin(), sourceFiles.end());
    const std::size_t count = outputs.size();
    QuietProgress progress;
    const auto report = MeasureUniqueness(std::move(outputs), sources, progress);
    const double seconds = SecondsSince(start);
    if (!report || report->outputs.size() != count) {
        throw std::runtime_error("no report");
    }
    summary = SummaryLine(*report);
    return seconds;
}

int RunChild(const std::string& step, const std::filesystem::path& work, bool small) {
    std::string summary;
    const double before = ProcessorSeconds();
    double seconds = 0;
    if (step == "run") {
        seconds = ChildRun(work);
    } else if (step == "swap-run") {
        seconds = ChildSwapRun(work, small);
    } else if (step == "swap-report") {
        seconds = ChildReport(work, "swap-out", "swap-in", summary);
    } else {
        seconds = ChildReport(work, "out", "in", summary);
    }
    std::cout << seconds << " " << PeakResidentKiB() << " " << ProcessorSeconds() - before << "\n"
              << summary << "\n";
    return 0;
}

struct Measured {
    double seconds = 0;
    double peakMiB = 0;
    double processorSeconds = 0;
    std::string summary;
};

Measured Spawn(const std::string& self, const std::string& step, const std::filesystem::path& work,
               bool small) {
    std::vector<std::string> args = {"--child", step, "--work", work.string()};
    if (small) {
        args.push_back("--small");
    }
    const std::string output = RunChildProcess(self, args, "step " + step);
    Measured measured;
    long peakKiB = 0;
    std::istringstream stream(output);
    stream >> measured.seconds >> peakKiB >> measured.processorSeconds;
    stream.ignore();
    std::getline(stream, measured.summary);
    measured.peakMiB = static_cast<double>(peakKiB) / 1024.0;
    return measured;
}

int RunParent(const std::string& self, std::filesystem::path work, bool keep, bool small) {
    work = WorkFolder(work, "parafold-report-bench");
    const SynonymCorpus corpus = CorpusFor(small);
    std::cout << "Work folder: " << work.string() << (small ? "  (--small)" : "") << std::endl;
    WriteSynonymSources(work / "in", corpus);
    WriteSynonymList(work / "small.syn", corpus, 200);
    std::filesystem::create_directories(work / "app");
    WriteIgnoredKeywords(work / "app" / "ignorekwds.dat");
    std::filesystem::remove_all(work / "out");
    std::filesystem::create_directories(work / "out");

    const Measured run = Spawn(self, "run", work, small);
    std::cout << "Synonym replacement: " << corpus.articles << " articles of "
              << corpus.wordsPerArticle << " words, level 5, " << kCopies
              << " copies each: " << Fixed(run.seconds) << " s, peak " << Fixed(run.peakMiB, 1)
              << " MiB" << std::endl;
    const Measured report = Spawn(self, "report", work, small);
    std::cout << "Uniqueness report of its " << corpus.articles * kCopies << " outputs against the "
              << corpus.articles << " articles: " << Fixed(report.seconds) << " s (processor "
              << Fixed(report.processorSeconds) << " s), peak " << Fixed(report.peakMiB, 1)
              << " MiB" << std::endl;
    std::cout << "  " << report.summary << std::endl;
    std::cout << "  report / run = " << Fixed(report.seconds / run.seconds)
              << " (target at most 2), processor time "
              << Fixed(report.processorSeconds / run.processorSeconds)
              << "; peak memory target at most 200 MiB" << std::endl;

    WriteSwapSources(work / "swap-in", SwapCorpus{10, 1});
    std::filesystem::remove_all(work / "swap-out");
    std::filesystem::create_directories(work / "swap-out");
    const Measured swap = Spawn(self, "swap-run", work, small);
    std::cout << "Swap: " << (small ? kSwapArticles / 10 : kSwapArticles)
              << " articles of 5 paragraphs from 10 one-paragraph sources: " << Fixed(swap.seconds)
              << " s (processor " << Fixed(swap.processorSeconds) << " s), peak "
              << Fixed(swap.peakMiB, 1) << " MiB" << std::endl;
    const Measured alike = Spawn(self, "swap-report", work, small);
    std::cout << "Uniqueness report of its alike outputs: " << Fixed(alike.seconds)
              << " s (processor " << Fixed(alike.processorSeconds) << " s), peak "
              << Fixed(alike.peakMiB, 1) << " MiB" << std::endl;
    std::cout << "  " << alike.summary << std::endl;
    std::cout << "  report / run = " << Fixed(alike.seconds / swap.seconds)
              << " (target at most about 2), processor time "
              << Fixed(alike.processorSeconds / swap.processorSeconds)
              << "; peak memory target at most 200 MiB" << std::endl;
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
        if (!options || options->workers != 0) {
            std::cerr << "usage: report_bench [--work DIR] [--keep] [--small]\n";
            return 2;
        }
        if (!options->child.empty()) {
            return RunChild(options->child, options->work, options->small);
        }
        const std::string self = std::filesystem::canonical("/proc/self/exe").string();
        return RunParent(self, options->work, options->keep, options->small);
    } catch (const std::exception& error) {
        std::cerr << "report_bench: " << error.what() << "\n";
        return 1;
    }
}
