// The engine's benchmark: the swap, the synonym replacement with a small and a large synonym
// list, and a long run log. Every run is measured in a process of its own, so its peak memory
// is its own, and is compared with a plain buffered copy of the bytes it wrote, made on the
// same machine in the same run.
//
//   engine_bench [--work DIR] [--keep] [--small]
//
// --small runs a tenth of every scenario (a quick check that everything works).

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

namespace pf::bench {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Counts what a run reports and keeps nothing, so the measured memory is the engine's.
class CountingObserver : public RunObserver {
public:
    void AddLogLine(const std::string& line) override {
        if (++lines == 2) {
            secondLine = Clock::now();  // the swap's first article begins: the pool is built
        }
        bytes += line.size();
    }
    void SetGaugeMaximum(std::int64_t) override {}
    void SetGaugePosition(std::int64_t) override {}
    void ServiceUserInterface() override { ++services; }

    std::size_t lines = 0;
    std::size_t bytes = 0;
    std::size_t services = 0;
    Clock::time_point secondLine{};
};

// Keeps the whole log as one text, the way a log view holds it.
class KeepingObserver : public CountingObserver {
public:
    void AddLogLine(const std::string& line) override {
        log.append(line);
        log.append("\r\n");
    }
    std::string log;
};

class RowList : public ScanObserver {
public:
    void AddRow(SourceArticle row) override { rows.push_back(std::move(row)); }
    void ServiceUserInterface() override {}
    std::vector<SourceArticle> rows;
};

struct Scale {
    std::size_t swapArticles = 100000;
    SynonymCorpus synonyms;
    std::size_t logLines = 1000000;
};

Scale ScaleFor(bool small) {
    Scale scale;
    if (small) {
        scale.swapArticles /= 10;
        scale.synonyms.articles /= 10;
        scale.logLines /= 10;
    }
    return scale;
}

// ---- the measured runs, each in a child process ----

// Seconds from the start of the run to its second log line (for the swap: building the pool).
double g_beforeSecondLine = 0;

double RunJobIn(const std::filesystem::path& work, JobSettings settings,
                const std::filesystem::path& input) {
    RowList scan;
    ScanArticleFolder(input.string(), scan);
    CountingObserver observer;
    RunContext context(observer, work / "app");
    settings.InputFolder = input.string();
    const auto start = Clock::now();
    RunJob(settings, scan.rows, context);
    const double seconds = SecondsSince(start);
    g_beforeSecondLine = std::chrono::duration<double>(observer.secondLine - start).count();
    return seconds;
}

double ChildSwap(const std::filesystem::path& work, const Scale& scale, const char* input) {
    JobSettings settings;
    settings.Swap = true;
    settings.Keyword = "article";
    settings.NumParag = 10;
    settings.NumArt = static_cast<int>(scale.swapArticles);
    settings.OutputFolder = (work / "out").string();
    return RunJobIn(work, settings, work / input);
}

double ChildSynonyms(const std::filesystem::path& work, const std::string& list) {
    JobSettings settings;
    settings.Synonym = true;
    settings.ReplacementLevel = 5;
    settings.Copies = 5;
    settings.SynonymListPath = (work / list).string();
    settings.OutputFolder = (work / "out").string();
    return RunJobIn(work, settings, work / "syn-in");
}

double ChildLog(const std::filesystem::path& work, std::size_t lines) {
    KeepingObserver observer;
    RunContext context(observer, work / "app");
    const auto start = Clock::now();
    for (std::size_t i = 1; i <= lines; ++i) {
        context.AddLogLine(": Creating article " + std::to_string(i) + " of 1000000");
    }
    const double seconds = SecondsSince(start);
    if (observer.log.empty()) {
        throw std::runtime_error("no log");
    }
    return seconds;
}

// The peak resident memory of this process since it was started (exec'd). The rusage of a
// child would also count the pages it shared with the parent before exec.
long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

int RunChild(const std::string& scenario, const std::filesystem::path& work, const Scale& scale) {
    double seconds = 0;
    if (scenario == "swap") {
        seconds = ChildSwap(work, scale, "swap-in");
    } else if (scenario == "swap-large-pool") {
        seconds = ChildSwap(work, scale, "swap-large-in");
    } else if (scenario == "synonyms-small") {
        seconds = ChildSynonyms(work, "small.syn");
    } else if (scenario == "synonyms-large") {
        seconds = ChildSynonyms(work, "large.syn");
    } else if (scenario == "log") {
        seconds = ChildLog(work, scale.logLines);
    } else if (scenario == "log-tenth") {
        seconds = ChildLog(work, scale.logLines / 10);
    } else {
        throw std::runtime_error("unknown scenario " + scenario);
    }
    std::cout << seconds << " " << PeakResidentKiB() << " " << g_beforeSecondLine << "\n";
    return 0;
}

// ---- the parent: corpus, children, baseline, report ----

struct Measured {
    double seconds = 0;  // the run itself, as the child timed it
    double peakMiB = 0;  // the child's peak resident memory
    double beforeSecondLine = 0;
};

Measured Spawn(const std::string& self, const std::string& scenario,
               const std::filesystem::path& work, bool small) {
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
        std::vector<std::string> args = {self, "--child", scenario, "--work", work.string()};
        if (small) {
            args.push_back("--small");
        }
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
        throw std::runtime_error("scenario " + scenario + " failed");
    }
    Measured measured;
    long peakKiB = 0;
    std::istringstream(output) >> measured.seconds >> peakKiB >> measured.beforeSecondLine;
    measured.peakMiB = static_cast<double>(peakKiB) / 1024.0;
    return measured;
}

struct Written {
    std::size_t files = 0;
    std::uintmax_t bytes = 0;
    double copySeconds = 0;
};

// The physical limit: the same files with the same bytes, copied through a plain buffered
// stream into a folder of their own.
Written CopyOutputs(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::remove_all(to);
    std::filesystem::create_directories(to);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        files.push_back(entry.path());
    }
    Written written;
    const auto start = Clock::now();
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ofstream out(to / file.filename(), std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
        if (!out) {
            throw std::runtime_error("copy failed: " + file.string());
        }
        written.bytes += static_cast<std::uintmax_t>(out.tellp());
    }
    written.copySeconds = SecondsSince(start);
    written.files = files.size();
    return written;
}

void ClearOutputs(const std::filesystem::path& work) {
    std::filesystem::remove_all(work / "out");
    std::filesystem::remove_all(work / "copy");
    std::filesystem::create_directories(work / "out");
}

void Line(const std::string& text) {
    std::cout << text << std::endl;
}

std::string Fixed(double value, int decimals = 2) {
    std::ostringstream stream;
    stream.setf(std::ios::fixed);
    stream.precision(decimals);
    stream << value;
    return stream.str();
}

int RunParent(const std::string& self, std::filesystem::path work, bool keep, bool small) {
    const bool ownWork = work.empty();
    if (ownWork) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "parafold-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a work folder");
        }
        work = pattern;
    }
    const Scale scale = ScaleFor(small);
    Line("Work folder: " + work.string() + (small ? "  (--small: a tenth of every scenario)" : ""));

    const auto generating = Clock::now();
    const std::size_t poolBytes = WriteSwapSources(work / "swap-in", SwapCorpus{});
    const std::size_t largePoolBytes =
        WriteSwapSources(work / "swap-large-in", SwapCorpus{1000, 100});
    WriteSynonymSources(work / "syn-in", scale.synonyms);
    WriteSynonymList(work / "small.syn", scale.synonyms, 200);
    WriteSynonymList(work / "large.syn", scale.synonyms, 200000);
    std::filesystem::create_directories(work / "app");
    WriteIgnoredKeywords(work / "app" / "ignorekwds.dat");
    Line("Corpus generated in " + Fixed(SecondsSince(generating)) +
         " s: pool of 10000 paragraphs (" + Fixed(static_cast<double>(poolBytes) / 1048576.0) +
         " MiB), " + std::to_string(scale.synonyms.articles) + " articles of " +
         std::to_string(scale.synonyms.wordsPerArticle) +
         " words, synonym lists of 200 and 200000 groups");
    Line("");

    // Swap.
    ClearOutputs(work);
    const Measured swap = Spawn(self, "swap", work, small);
    const Written swapWritten = CopyOutputs(work / "out", work / "copy");
    const double poolMiB = static_cast<double>(poolBytes) / 1048576.0;
    Line("Swap: " + std::to_string(scale.swapArticles) +
         " articles of 10 paragraphs from a pool of 10000");
    Line("  run " + Fixed(swap.seconds) + " s, peak memory " + Fixed(swap.peakMiB, 1) +
         " MiB (limit " + Fixed(poolMiB + 64, 1) + " MiB = pool + 64 MiB)");
    Line("  plain buffered copy of the same " + std::to_string(swapWritten.files) + " files (" +
         Fixed(static_cast<double>(swapWritten.bytes) / 1048576.0, 1) +
         " MiB): " + Fixed(swapWritten.copySeconds) + " s");
    Line("  run / copy = " + Fixed(swap.seconds / swapWritten.copySeconds) + " (target at most 3)");
    // The same articles from a pool ten times the size: the cost follows what is written.
    ClearOutputs(work);
    const Measured largePool = Spawn(self, "swap-large-pool", work, small);
    const double largePoolMiB = static_cast<double>(largePoolBytes) / 1048576.0;
    Line("  the same from a pool of 100000 paragraphs (" + Fixed(largePoolMiB) + " MiB): run " +
         Fixed(largePool.seconds) + " s (" + Fixed(largePool.seconds / swap.seconds) +
         " x the small pool's; building the pools took " + Fixed(swap.beforeSecondLine) + " and " +
         Fixed(largePool.beforeSecondLine) + " s of the two runs), peak memory " +
         Fixed(largePool.peakMiB, 1) + " MiB (limit " + Fixed(largePoolMiB + 64, 1) + " MiB)");
    Line("");

    // Synonym replacement with both lists.
    ClearOutputs(work);
    const Measured synSmall = Spawn(self, "synonyms-small", work, small);
    const Written synSmallWritten = CopyOutputs(work / "out", work / "copy");
    ClearOutputs(work);
    const Measured synLarge = Spawn(self, "synonyms-large", work, small);
    const Written synLargeWritten = CopyOutputs(work / "out", work / "copy");
    Line("Synonym replacement: " + std::to_string(scale.synonyms.articles) +
         " articles of 500 words, level 5, 5 copies each");
    Line("  200 groups:    run " + Fixed(synSmall.seconds) + " s, peak " +
         Fixed(synSmall.peakMiB, 1) + " MiB, copy of its " + std::to_string(synSmallWritten.files) +
         " files " + Fixed(synSmallWritten.copySeconds) +
         " s, run / copy = " + Fixed(synSmall.seconds / synSmallWritten.copySeconds));
    Line("  200000 groups: run " + Fixed(synLarge.seconds) + " s, peak " +
         Fixed(synLarge.peakMiB, 1) + " MiB, copy of its " + std::to_string(synLargeWritten.files) +
         " files " + Fixed(synLargeWritten.copySeconds) +
         " s, run / copy = " + Fixed(synLarge.seconds / synLargeWritten.copySeconds));
    Line("  large list / small list = " + Fixed(synLarge.seconds / synSmall.seconds) +
         " (target at most 1.5)");
    Line("");

    // The run log.
    const Measured log = Spawn(self, "log", work, small);
    const Measured logTenth = Spawn(self, "log-tenth", work, small);
    Line("Run log: " + std::to_string(scale.logLines) + " lines appended in " +
         Fixed(log.seconds, 3) + " s (peak " + Fixed(log.peakMiB, 1) +
         " MiB); a tenth of them in " + Fixed(logTenth.seconds, 3) + " s; ratio " +
         Fixed(log.seconds / logTenth.seconds, 1) + " (10 when linear)");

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
                std::cerr << "usage: engine_bench [--work DIR] [--keep] [--small]\n";
                return 2;
            }
        }
        if (!child.empty()) {
            return RunChild(child, work, ScaleFor(small));
        }
        const std::string self = std::filesystem::canonical("/proc/self/exe").string();
        return RunParent(self, work, keep, small);
    } catch (const std::exception& error) {
        std::cerr << "engine_bench: " << error.what() << "\n";
        return 1;
    }
}
