// The uniqueness report's benchmark: the synonym replacement writes copies of the benchmark's
// synthetic articles, then the report measures them against those articles. Each step runs in a
// process of its own, so its peak memory is its own; the report's time is set against the
// run's that wrote its input.
//
//   report_bench [--work DIR] [--keep] [--small]
//
// Full size: 1,000 articles of 500 words, 100 copies each (100,000 outputs). --small: 100
// articles, so 10,000 outputs.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CorpusGenerator.h"
#include "engine/ArticleScan.h"
#include "engine/RunContext.h"
#include "engine/RunJob.h"
#include "report/UniquenessReport.h"

namespace pf::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCopies = 100;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class QuietObserver : public RunObserver {
public:
    void AddLogLine(const std::string&) override {}
    void SetGaugeMaximum(std::int64_t) override {}
    void SetGaugePosition(std::int64_t) override {}
    void ServiceUserInterface() override {}
};

class RowList : public ScanObserver {
public:
    void AddRow(SourceArticle row) override { rows.push_back(std::move(row)); }
    void ServiceUserInterface() override {}
    std::vector<SourceArticle> rows;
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

// What `parafold-cli report` does: both folder scans and the measure.
double ChildReport(const std::filesystem::path& work, std::string& summary) {
    const auto start = Clock::now();
    const auto outputs = ListArticleFiles((work / "out").string());
    const auto sources = ListArticleFiles((work / "in").string());
    QuietProgress progress;
    const auto report = MeasureUniqueness(outputs, sources, progress);
    const double seconds = SecondsSince(start);
    if (!report || report->outputs.size() != outputs.size()) {
        throw std::runtime_error("no report");
    }
    summary = SummaryLine(*report);
    return seconds;
}

long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

// Processor time of this process, user and system, in seconds: on a shared machine the wall
// time depends on what else runs, this much less.
double ProcessorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int RunChild(const std::string& step, const std::filesystem::path& work) {
    std::string summary;
    const double before = ProcessorSeconds();
    const double seconds = step == "run" ? ChildRun(work) : ChildReport(work, summary);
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

Measured Spawn(const std::string& self, const std::string& step,
               const std::filesystem::path& work) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<std::string> args = {self, "--child", step, "--work", work.string()};
        std::vector<char*> argv;
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execv(self.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t count; (count = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("step " + step + " failed");
    }
    Measured measured;
    long peakKiB = 0;
    std::istringstream stream(output);
    stream >> measured.seconds >> peakKiB >> measured.processorSeconds;
    stream.ignore();
    std::getline(stream, measured.summary);
    measured.peakMiB = static_cast<double>(peakKiB) / 1024.0;
    return measured;
}

std::string Fixed(double value, int decimals = 2) {
    std::ostringstream stream;
    stream.setf(std::ios::fixed);
    stream.precision(decimals);
    stream << value;
    return stream.str();
}

int RunParent(const std::string& self, std::filesystem::path work, bool keep, bool small) {
    if (work.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "parafold-report-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a work folder");
        }
        work = pattern;
    }
    const SynonymCorpus corpus = CorpusFor(small);
    std::cout << "Work folder: " << work.string() << (small ? "  (--small)" : "") << std::endl;
    WriteSynonymSources(work / "in", corpus);
    WriteSynonymList(work / "small.syn", corpus, 200);
    std::filesystem::create_directories(work / "app");
    WriteIgnoredKeywords(work / "app" / "ignorekwds.dat");
    std::filesystem::remove_all(work / "out");
    std::filesystem::create_directories(work / "out");

    const Measured run = Spawn(self, "run", work);
    std::cout << "Synonym replacement: " << corpus.articles << " articles of "
              << corpus.wordsPerArticle << " words, level 5, " << kCopies
              << " copies each: " << Fixed(run.seconds) << " s, peak " << Fixed(run.peakMiB, 1)
              << " MiB" << std::endl;
    const Measured report = Spawn(self, "report", work);
    std::cout << "Uniqueness report of its " << corpus.articles * kCopies << " outputs against the "
              << corpus.articles << " articles: " << Fixed(report.seconds) << " s (processor "
              << Fixed(report.processorSeconds) << " s), peak " << Fixed(report.peakMiB, 1)
              << " MiB" << std::endl;
    std::cout << "  " << report.summary << std::endl;
    std::cout << "  report / run = " << Fixed(report.seconds / run.seconds)
              << " (target at most 2), processor time "
              << Fixed(report.processorSeconds / run.processorSeconds)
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
        std::string child;
        std::filesystem::path work;
        bool keep = false;
        bool small = false;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--child" && i + 1 < argc) {
                child = argv[++i];
            } else if (arg == "--work" && i + 1 < argc) {
                work = argv[++i];
            } else if (arg == "--keep") {
                keep = true;
            } else if (arg == "--small") {
                small = true;
            } else {
                std::cerr << "usage: report_bench [--work DIR] [--keep] [--small]\n";
                return 2;
            }
        }
        if (!child.empty()) {
            return RunChild(child, work);
        }
        const std::string self = std::filesystem::canonical("/proc/self/exe").string();
        return RunParent(self, work, keep, small);
    } catch (const std::exception& error) {
        std::cerr << "report_bench: " << error.what() << "\n";
        return 1;
    }
}
