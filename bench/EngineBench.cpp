// The engine's benchmark: the swap, the synonym replacement with a small and a large synonym
// list, and a long run log. Every run is measured in a process of its own, so its peak memory
// is its own, and is compared with a plain buffered copy of the bytes it wrote, made on the
// same machine in the same run.
//
//   engine_bench [--work DIR] [--keep] [--small] [--workers N] [--part NAME]
//
// --small runs a tenth of every scenario (a quick check that everything works); --workers
// sets the workers of the scenarios that do not choose their own; --part runs one part only:
// real-text, busy-disk (the real-text run while another program writes 6 GB to the same
// file system), lists (a large list against a small one, every core), swap, synonyms or log.
// The runs keep the parsed forms of large lists in a cache folder inside the work folder.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "CorpusGenerator.h"
#include "engine/ArticleScan.h"
#include "engine/RunContext.h"
#include "engine/RunJob.h"
#include "wordlists/SynonymGroups.h"
#include "wordlists/SynonymListCache.h"

namespace pf::bench {

namespace {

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
    void ServiceUserInterface() override {
        ++services;
        Chance();
    }

    // A point where a window on the run's thread could process its events: the longest time
    // between two of them is the longest the window would not respond.
    void Chance() {
        const auto now = Clock::now();
        longestPause = std::max(longestPause, now - lastChance);
        lastChance = now;
    }

    std::size_t lines = 0;
    std::size_t bytes = 0;
    std::size_t services = 0;
    Clock::time_point secondLine{};
    Clock::time_point lastChance = Clock::now();
    Clock::duration longestPause{};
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

struct Scale {
    std::size_t swapArticles = 100000;
    SynonymCorpus synonyms;
    RealTextCorpus realText;
    std::size_t logLines = 1000000;
};

Scale ScaleFor(bool small) {
    Scale scale;
    if (small) {
        scale.swapArticles /= 10;
        scale.synonyms.articles /= 10;
        scale.realText.articles /= 10;
        scale.logLines /= 10;
    }
    return scale;
}

// ---- the measured runs, each in a child process ----

// What a child measured besides the run's time.
struct ChildFigures {
    double beforeSecondLine = 0;  // from the start to the second log line (swap: the pool)
    double listLoad = 0;          // reading the synonym list on its own
    double longestPause = 0;      // the longest time without a chance to process events
    double stopToEnd = 0;         // from Stop to the end of the run
};
ChildFigures g_figures;
std::size_t g_workers = 0;  // 0: the machine's cores
double g_stopAfter = 0;     // seconds into the run at which Stop is pressed; 0: never

double RunJobIn(const std::filesystem::path& work, JobSettings settings,
                const std::filesystem::path& input) {
    RowList scan;
    ScanArticleFolder(input.string(), scan);
    CountingObserver observer;
    RunContext context(observer, work / "app");
    if (g_workers > 0) {
        context.UseWorkers(g_workers);
    }
    settings.InputFolder = input.string();
    Clock::time_point stoppedAt{};
    std::thread stopper;
    const auto start = Clock::now();
    observer.lastChance = start;
    if (g_stopAfter > 0) {
        stopper = std::thread([&] {
            std::this_thread::sleep_until(start + std::chrono::duration<double>(g_stopAfter));
            stoppedAt = Clock::now();
            context.StopRequested = true;
        });
    }
    RunJob(settings, scan.rows, context);
    const auto end = Clock::now();
    observer.Chance();
    if (stopper.joinable()) {
        stopper.join();
        g_figures.stopToEnd = std::chrono::duration<double>(end - stoppedAt).count();
    }
    g_figures.beforeSecondLine = std::chrono::duration<double>(observer.secondLine - start).count();
    g_figures.longestPause = std::chrono::duration<double>(observer.longestPause).count();
    return std::chrono::duration<double>(end - start).count();
}

// Synonym replacement of the real-text articles: level 2, one copy. The list's load on its own
// is timed first, unless `timeLoad` is false.
double ChildRealText(const std::filesystem::path& work, const std::string& list,
                     bool timeLoad = true) {
    if (timeLoad) {
        // Timed on its own, and gone before the run reads the list again.
        const auto loading = Clock::now();
        const SynonymGroups groups = SynonymGroups::FromFile(work / list);
        g_figures.listLoad = SecondsSince(loading);
        if (groups.size() == 0) {
            throw std::runtime_error("empty list " + list);
        }
    }
    JobSettings settings;
    settings.Synonym = true;
    settings.ReplacementLevel = 2;
    settings.Copies = 1;
    settings.SynonymListPath = (work / list).string();
    settings.OutputFolder = (work / "out").string();
    return RunJobIn(work, settings, work / "real-in");
}

double ChildSwap(const std::filesystem::path& work, const Scale& scale, const char* input) {
    JobSettings settings;
    settings.Swap = true;
    settings.Keyword = "article";
    settings.ParagraphsPerArticle = 10;
    settings.ArticlesToWrite = static_cast<int>(scale.swapArticles);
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

// The 200000-group list loaded as a run loads it: parsed (and kept) with an empty cache folder,
// then read back from its kept form; the median of five of each, in seconds.
int ChildListLoad(const std::filesystem::path& work) {
    const ListCacheSettings cache = DefaultListCache();
    std::vector<double> parsed, readBack;
    for (int i = 0; i < 5; ++i) {
        std::filesystem::remove_all(cache.folder);
        for (std::vector<double>* times : {&parsed, &readBack}) {
            const auto start = Clock::now();
            const auto groups = LoadSynonymGroups(work / "hit-200k.syn", cache);
            times->push_back(SecondsSince(start));
            if (!groups || groups->size() == 0) {
                throw std::runtime_error("no list");
            }
        }
    }
    std::cout << Median(parsed) << " " << Median(readBack) << "\n";
    return 0;
}

int RunChild(const std::string& scenario, const std::filesystem::path& work, const Scale& scale) {
    if (scenario == "list-load") {
        return ChildListLoad(work);
    }
    double seconds = 0;
    if (scenario == "real-20k") {
        seconds = ChildRealText(work, "real-20k.syn");
    } else if (scenario == "hit-200") {
        seconds = ChildRealText(work, "hit-200.syn");
    } else if (scenario == "hit-200k") {
        seconds = ChildRealText(work, "hit-200k.syn");
    } else if (scenario.starts_with("stop-in-load-")) {
        // Stop pressed that many milliseconds into the run.
        g_stopAfter = std::stod(scenario.substr(13)) / 1000.0;
        seconds = ChildRealText(work, "hit-600k.syn", false);
    } else if (scenario == "run-hit-200") {
        seconds = ChildRealText(work, "hit-200.syn", false);
    } else if (scenario == "run-hit-200k") {
        seconds = ChildRealText(work, "hit-200k.syn", false);
    } else if (scenario == "real-stop") {
        g_stopAfter = 0.1;
        seconds = ChildRealText(work, "real-20k.syn");
    } else if (scenario == "swap") {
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
    std::cout << seconds << " " << PeakResidentKiB() << " " << g_figures.beforeSecondLine << " "
              << g_figures.listLoad << " " << g_figures.longestPause << " " << g_figures.stopToEnd
              << " " << UserSeconds() << "\n";
    return 0;
}

// ---- the parent: corpus, children, baseline, report ----

struct Measured {
    double seconds = 0;  // the run itself, as the child timed it
    double peakMiB = 0;  // the child's peak resident memory
    ChildFigures figures;
    // The child's user processor time, all threads: on a shared machine, and with every copy
    // waiting for the disk, the wall time and the system time vary far more.
    double processorSeconds = 0;
};

Measured Spawn(const std::string& self, const std::string& scenario,
               const std::filesystem::path& work, bool small, std::size_t workers = 0) {
    std::vector<std::string> args = {"--child", scenario, "--work", work.string()};
    if (small) {
        args.push_back("--small");
    }
    if (workers > 0) {
        args.push_back("--workers");
        args.push_back(std::to_string(workers));
    }
    const std::string output = RunChildProcess(self, args, "scenario " + scenario);
    Measured measured;
    long peakKiB = 0;
    std::istringstream(output) >> measured.seconds >> peakKiB >>
        measured.figures.beforeSecondLine >> measured.figures.listLoad >>
        measured.figures.longestPause >> measured.figures.stopToEnd >> measured.processorSeconds;
    measured.peakMiB = static_cast<double>(peakKiB) / 1024.0;
    return measured;
}

// Moves a folder of outputs out of the way without removing its files. ext4 gives no new file
// an inode freed in the last minute, and finds the next free one by looking at each of those
// in turn: removing thousands of outputs makes every file created in the minute after cost
// many times more, whether a run or the plain copy makes it. The folders set aside are
// removed with the work folder.
void SetAside(const std::filesystem::path& work, const std::string& name) {
    static int count = 0;
    if (!std::filesystem::exists(work / name)) {
        return;
    }
    std::filesystem::create_directories(work / "set-aside");
    std::filesystem::rename(work / name, work / "set-aside" / (name + std::to_string(++count)));
}

struct Written {
    std::size_t files = 0;
    std::uintmax_t bytes = 0;
    double copySeconds = 0;
};

// The physical limit: the same files with the same bytes, copied through a plain buffered
// stream into a folder of their own.
Written CopyOutputs(const std::filesystem::path& from, const std::filesystem::path& to) {
    SetAside(to.parent_path(), to.filename().string());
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

// The same copy written whole or not at all, as the program writes every file: a temporary
// file in the target's folder, renamed over the target.
double CopyOutputsAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
    SetAside(to.parent_path(), to.filename().string());
    std::filesystem::create_directories(to);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        files.push_back(entry.path());
    }
    const auto start = Clock::now();
    for (const auto& file : files) {
        const auto temporary = to / ("." + file.filename().string() + ".tmp");
        {
            std::ifstream in(file, std::ios::binary);
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << in.rdbuf();
            out.close();
            if (!out) {
                throw std::runtime_error("copy failed: " + file.string());
            }
        }
        std::filesystem::rename(temporary, to / file.filename());
    }
    return SecondsSince(start);
}

// Also puts on the disk what the benchmark itself left unwritten (the plain copies): the run
// that follows syncs its file system and would pay for them.
void ClearOutputs(const std::filesystem::path& work) {
    SetAside(work, "out");
    SetAside(work, "copy");
    std::filesystem::create_directories(work / "out");
    ::sync();
}

void Line(const std::string& text) {
    std::cout << text << std::endl;
}

// The list comparisons with every core: the real-text job and the small job (1,000 articles of
// 500 words, five copies), each with a small and a large list. The first run of the large list
// parses it and keeps its parsed form; the runs after it read that form back.
void CompareLists(const std::string& self, const std::filesystem::path& work, bool small) {
    constexpr int kPairs = 5;
    struct Job {
        const char* name;
        const char* few;
        const char* many;
    };
    const Job jobs[] = {
        {"real text (4000 articles of 5000 bytes, level 2, one copy)", "run-hit-200",
         "run-hit-200k"},
        {"small job (1000 articles of 500 words, level 5, 5 copies)", "synonyms-small",
         "synonyms-large"},
    };
    // Stop pressed while a run's list of 600000 groups loads, at several points of its load:
    // parsed (nothing is kept by a stopped load), then read back from its kept form.
    WriteHitList(work / "hit-600k.syn", 100, 600000);
    const auto stopsAt = [&](std::initializer_list<int> milliseconds, bool kept) {
        std::string figures;
        for (const int ms : milliseconds) {
            std::filesystem::remove_all(work / "cache");
            if (kept) {
                LoadSynonymGroups(work / "hit-600k.syn", DefaultListCache());
            }
            ClearOutputs(work);
            const std::string scenario = "stop-in-load-" + std::to_string(ms);
            const Measured stopped = Spawn(self, scenario, work, small);
            figures += (figures.empty() ? "" : ", ") + std::to_string(ms) +
                       " ms in: " + Fixed(stopped.figures.stopToEnd * 1000, 1) + " ms";
        }
        return figures;
    };
    Line("Stop while a run's list of 600000 groups (" +
         Fixed(static_cast<double>(std::filesystem::file_size(work / "hit-600k.syn")) / 1048576.0) +
         " MiB) loads; the run ended after Stop (pressed that far into the run) by");
    Line("  parsing it: " + stopsAt({10, 50, 100, 200, 300, 500}, false));
    Line("  reading its kept form back: " + stopsAt({10, 30, 60}, true));
    std::filesystem::remove(work / "hit-600k.syn");
    std::filesystem::remove_all(work / "cache");
    Line("A large list against a small one, every core (" +
         std::to_string(std::max(1u, std::thread::hardware_concurrency())) + " here)");
    {
        double parsed = 0;
        double readBack = 0;
        std::istringstream(RunChildProcess(self, {"--child", "list-load", "--work", work.string()},
                                           "the list's load")) >>
            parsed >> readBack;
        Line("  the 200000-group list (" +
             Fixed(static_cast<double>(std::filesystem::file_size(work / "hit-200k.syn")) /
                   1048576.0) +
             " MiB): parsed and kept in " + Fixed(parsed, 3) +
             " s, read back from its kept form in " + Fixed(readBack, 3) + " s (medians of 5)");
    }
    for (const Job& job : jobs) {
        std::filesystem::remove_all(work / "cache");
        ClearOutputs(work);
        const Measured cold = Spawn(self, job.many, work, small);
        const Written coldCopy = CopyOutputs(work / "out", work / "copy");
        std::vector<double> few, many, ratios, manyToCopy, fewCpu, manyCpu, cpuRatios;
        double fewPeak = 0;
        double manyPeak = 0;
        for (int i = 0; i < kPairs; ++i) {
            ClearOutputs(work);
            const Measured a = Spawn(self, job.few, work, small);
            ClearOutputs(work);
            const Measured b = Spawn(self, job.many, work, small);
            const Written copy = CopyOutputs(work / "out", work / "copy");
            few.push_back(a.seconds);
            many.push_back(b.seconds);
            ratios.push_back(b.seconds / a.seconds);
            manyToCopy.push_back(b.seconds / copy.copySeconds);
            fewCpu.push_back(a.processorSeconds);
            manyCpu.push_back(b.processorSeconds);
            cpuRatios.push_back(b.processorSeconds / a.processorSeconds);
            fewPeak = std::max(fewPeak, a.peakMiB);
            manyPeak = std::max(manyPeak, b.peakMiB);
        }
        Line("  " + std::string(job.name) + ":");
        Line("    200000 groups, first run (parses and keeps the list): " + Fixed(cold.seconds) +
             " s (user processor time " + Fixed(cold.processorSeconds) + " s), peak " +
             Fixed(cold.peakMiB, 1) + " MiB, run / plain copy " +
             Fixed(cold.seconds / coldCopy.copySeconds));
        Line("    median of " + std::to_string(kPairs) + ", taking turns: 200 groups " +
             Fixed(Median(few), 3) + " s (peak " + Fixed(fewPeak, 1) + " MiB), 200000 groups " +
             Fixed(Median(many), 3) + " s (peak " + Fixed(manyPeak, 1) + " MiB)");
        Line("    200000 / 200 groups = " + Fixed(Median(ratios)) +
             " (target at most 1.2; each pair: " + Listed(ratios) +
             "); run / plain copy = " + Fixed(Median(manyToCopy)) + " (target at most 3)");
        Line("    user processor time: 200 groups " + Fixed(Median(fewCpu), 3) +
             " s, 200000 groups " + Fixed(Median(manyCpu), 3) + " s, ratio " +
             Fixed(Median(cpuRatios)) + " (each pair: " + Listed(cpuRatios) + ")");
    }
    Line("");
}

// The machine's load over the last minute: how quiet it was while a figure was measured.
std::string LoadNow() {
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? Fixed(load[0], 1) : std::string("?");
}

// Another program writing `bytes` elsewhere on the same file system, in a process of its own,
// until it is done or killed.
pid_t StartOtherWriter(const std::filesystem::path& file, std::uint64_t bytes) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string block(1u << 20, 'x');
        for (std::uint64_t written = 0; fd >= 0 && written < bytes; written += block.size()) {
            if (::write(fd, block.data(), block.size()) < 0) {
                break;
            }
        }
        ::_exit(0);
    }
    return pid;
}

// The real-text run (20000 groups, two workers) on a quiet disk, then while another program
// writes 6 GB to the same file system: the run flushes only its own files, so the other
// program's data must not slow it down much (target: at most 1.3 times the quiet time).
void BusyDisk(const std::string& self, const std::filesystem::path& work, bool small) {
    constexpr int kRuns = 3;
    const std::uint64_t otherBytes = (small ? 1ull : 6ull) << 30;
    std::vector<double> quiet, busy, copies;
    std::string quietLoads, busyLoads;
    for (int i = 0; i < kRuns; ++i) {
        ClearOutputs(work);
        quietLoads += (i > 0 ? " " : "") + LoadNow();
        quiet.push_back(Spawn(self, "real-20k", work, small, 2).seconds);
        copies.push_back(CopyOutputs(work / "out", work / "copy").copySeconds);
    }
    const std::filesystem::path other = work / "other-program.bin";
    for (int i = 0; i < kRuns; ++i) {
        ClearOutputs(work);
        const pid_t writer = StartOtherWriter(other, otherBytes);
        // Long enough for the other program to have gigabytes waiting to be written.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        busyLoads += (i > 0 ? " " : "") + LoadNow();
        busy.push_back(Spawn(self, "real-20k", work, small, 2).seconds);
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        std::filesystem::remove(other);
    }
    Line("  quiet disk, 2 workers, median of " + std::to_string(kRuns) + ": run " +
         Fixed(Median(quiet)) + " s, plain copy of its output " + Fixed(Median(copies)) +
         " s; run / copy = " + Fixed(Median(quiet) / Median(copies)) +
         " (target at most 2; each run: " + Listed(quiet) + " s; load average " + quietLoads +
         " on " + std::to_string(std::thread::hardware_concurrency()) + " cores)");
    Line("  while another program writes " + std::to_string(otherBytes >> 30) +
         " GiB to the same file system: run " + Fixed(Median(busy)) +
         " s; busy / quiet = " + Fixed(Median(busy) / Median(quiet)) +
         " (target at most 1.3; each run: " + Listed(busy) + " s; load average " + busyLoads + ")");
}

bool Wants(const std::string& part, const char* name) {
    return part.empty() || part == name;
}

int RunParent(const std::string& self, std::filesystem::path work, bool keep, bool small,
              const std::string& part) {
    work = WorkFolder(work, "parafold-bench");
    // The children keep the parsed lists here, not in the user's cache folder.
    ::setenv("XDG_CACHE_HOME", (work / "cache").c_str(), 1);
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

    // Real text: the synonym replacement with 20000 groups, then with 200 and 200000 groups of
    // which the same 100 hit the text.
    const std::size_t realBytes = WriteRealTextSources(work / "real-in", scale.realText);
    WriteHitList(work / "real-20k.syn", scale.realText.vocabulary / 5, 20000);
    WriteHitList(work / "hit-200.syn", 100, 200);
    WriteHitList(work / "hit-200k.syn", 100, 200000);
    const double realMiB = static_cast<double>(realBytes) / 1048576.0;
    const auto listMiB = [&](const char* name) {
        return static_cast<double>(std::filesystem::file_size(work / name)) / 1048576.0;
    };
    const auto limit = [](double inputsMiB, std::size_t workers) {
        return inputsMiB + 64 + 8 * static_cast<double>(workers);
    };
    Line("Synonym replacement of real text: " + std::to_string(scale.realText.articles) +
         " articles of about " + std::to_string(scale.realText.bytesPerArticle) + " bytes (" +
         Fixed(realMiB) + " MiB) with addresses and and/or, level 2, one copy");
    // A run here varies by a fifth from one time to the next (the machine is shared), so each
    // is made several times, the lists of one comparison taking turns, and the medians quoted.
    constexpr int kRealTextRuns = 3;
    constexpr int kListPairs = 5;
    if (Wants(part, "lists")) {
        CompareLists(self, work, small);
    }
    for (const std::size_t workers : {1u, 2u}) {
        if (!Wants(part, "real-text")) {
            break;
        }
        const std::string w = std::to_string(workers);
        std::vector<double> runs, copies, atomicCopies, ratios, loads, pauses;
        double peak = 0;
        Written copy;
        for (int i = 0; i < kRealTextRuns; ++i) {
            ClearOutputs(work);
            const Measured run = Spawn(self, "real-20k", work, small, workers);
            peak = std::max(peak, run.peakMiB);
            copy = CopyOutputs(work / "out", work / "copy");
            const double atomicCopy = CopyOutputsAtomically(work / "out", work / "copy");
            runs.push_back(run.seconds);
            copies.push_back(copy.copySeconds);
            atomicCopies.push_back(atomicCopy);
            ratios.push_back(run.seconds / copy.copySeconds);
            loads.push_back(run.figures.listLoad);
            pauses.push_back(run.figures.longestPause);
        }
        Line("  20000 groups, " + w + " worker(s), median of " + std::to_string(kRealTextRuns) +
             ": run " + Fixed(Median(runs)) + " s (list load " + Fixed(Median(loads), 3) +
             " s), plain copy of its " + std::to_string(copy.files) + " files " +
             Fixed(Median(copies)) + " s (temp file + rename " + Fixed(Median(atomicCopies)) +
             " s); run / copy = " + Fixed(Median(ratios)) +
             " (target at most 2; each run: " + Listed(ratios) +
             "), run / temp+rename copy = " + Fixed(Median(runs) / Median(atomicCopies)));
        Line("    peak memory " + Fixed(peak, 1) + " MiB (limit " +
             Fixed(limit(realMiB + listMiB("real-20k.syn"), workers), 1) +
             " MiB = inputs + 64 MiB + 8 MiB a worker); longest time without a chance to "
             "process window events " +
             Fixed(Median(pauses) * 1000, 1) + " ms");

        std::vector<double> few, many, fewLoads, manyLoads, manyInRun, pairRatios, manyPauses;
        double manyPeak = 0;
        double fewPeak = 0;
        for (int i = 0; i < kListPairs; ++i) {
            ClearOutputs(work);
            const Measured small200 = Spawn(self, "hit-200", work, small, workers);
            ClearOutputs(work);
            const Measured large200k = Spawn(self, "hit-200k", work, small, workers);
            few.push_back(small200.seconds);
            many.push_back(large200k.seconds);
            fewLoads.push_back(small200.figures.listLoad);
            manyLoads.push_back(large200k.figures.listLoad);
            // The run's first article waits for the list: the time to the run's second log
            // line, less that of the small list, is the large list's load inside the run.
            manyInRun.push_back(large200k.figures.beforeSecondLine -
                                small200.figures.beforeSecondLine);
            pairRatios.push_back(large200k.seconds / small200.seconds);
            manyPauses.push_back(large200k.figures.longestPause);
            fewPeak = std::max(fewPeak, small200.peakMiB);
            manyPeak = std::max(manyPeak, large200k.peakMiB);
        }
        Line("  200 groups, " + w + " worker(s), median of " + std::to_string(kListPairs) +
             ": run " + Fixed(Median(few)) + " s (list load " + Fixed(Median(fewLoads), 3) +
             " s), peak " + Fixed(fewPeak, 1) + " MiB");
        Line("  200000 groups, " + w + " worker(s), median of " + std::to_string(kListPairs) +
             ": run " + Fixed(Median(many)) + " s (list load " + Fixed(Median(manyLoads), 3) +
             " s on its own, about " + Fixed(Median(manyInRun), 3) + " s inside the run), peak " +
             Fixed(manyPeak, 1) + " MiB (limit " +
             Fixed(limit(realMiB + listMiB("hit-200k.syn"), workers), 1) + " MiB); longest pause " +
             Fixed(Median(manyPauses) * 1000, 1) + " ms");
        Line("    200000 / 200 groups = " + Fixed(Median(pairRatios)) +
             " (target at most 1.2; each pair: " + Listed(pairRatios) + ")");
        ClearOutputs(work);
        const Measured stopped = Spawn(self, "real-stop", work, small, workers);
        Line("  Stop 0.1 s into the 20000-group run, " + w + " worker(s): the run ended " +
             (stopped.figures.stopToEnd < 0
                  ? std::string("before Stop was pressed")
                  : Fixed(stopped.figures.stopToEnd * 1000, 1) + " ms after Stop"));
    }
    if (Wants(part, "busy-disk")) {
        BusyDisk(self, work, small);
    }
    Line("");

    // Swap.
    if (Wants(part, "swap")) {
        const double poolMiB = static_cast<double>(poolBytes) / 1048576.0;
        Line("Swap: " + std::to_string(scale.swapArticles) +
             " articles of 10 paragraphs from a pool of 10000");
        Measured swap;
        for (const std::size_t workers : {1u, 2u}) {
            ClearOutputs(work);
            swap = Spawn(self, "swap", work, small, workers);
            const Written swapWritten = CopyOutputs(work / "out", work / "copy");
            const double atomicCopy = CopyOutputsAtomically(work / "out", work / "copy");
            Line("  " + std::to_string(workers) + " worker(s): run " + Fixed(swap.seconds) +
                 " s, peak memory " + Fixed(swap.peakMiB, 1) + " MiB (limit " +
                 Fixed(limit(poolMiB, workers), 1) + " MiB = pool + 64 MiB + 8 MiB a worker)");
            Line("    plain buffered copy of the same " + std::to_string(swapWritten.files) +
                 " files (" + Fixed(static_cast<double>(swapWritten.bytes) / 1048576.0, 1) +
                 " MiB): " + Fixed(swapWritten.copySeconds) +
                 " s; the same copy through a temp file + "
                 "rename: " +
                 Fixed(atomicCopy) + " s");
            Line("    run / copy = " + Fixed(swap.seconds / swapWritten.copySeconds) +
                 " (target at most 1.5); run / temp+rename copy = " +
                 Fixed(swap.seconds / atomicCopy) + "; longest pause " +
                 Fixed(swap.figures.longestPause * 1000, 1) + " ms");
        }
        // The same articles from a pool ten times the size: the cost follows what is written.
        ClearOutputs(work);
        const Measured largePool = Spawn(self, "swap-large-pool", work, small);
        const double largePoolMiB = static_cast<double>(largePoolBytes) / 1048576.0;
        Line("  the same from a pool of 100000 paragraphs (" + Fixed(largePoolMiB) + " MiB): run " +
             Fixed(largePool.seconds) + " s (" + Fixed(largePool.seconds / swap.seconds) +
             " x the small pool's; building the pools took " +
             Fixed(swap.figures.beforeSecondLine) + " and " +
             Fixed(largePool.figures.beforeSecondLine) + " s of the two runs), peak memory " +
             Fixed(largePool.peakMiB, 1) + " MiB (limit " + Fixed(largePoolMiB + 64, 1) + " MiB)");
        Line("");
    }

    // Synonym replacement with both lists.
    if (Wants(part, "synonyms")) {
        ClearOutputs(work);
        const Measured synSmall = Spawn(self, "synonyms-small", work, small);
        const Written synSmallWritten = CopyOutputs(work / "out", work / "copy");
        ClearOutputs(work);
        const Measured synLarge = Spawn(self, "synonyms-large", work, small);
        const Written synLargeWritten = CopyOutputs(work / "out", work / "copy");
        Line("Synonym replacement: " + std::to_string(scale.synonyms.articles) +
             " articles of 500 words, level 5, 5 copies each");
        Line("  200 groups:    run " + Fixed(synSmall.seconds) + " s, peak " +
             Fixed(synSmall.peakMiB, 1) + " MiB, copy of its " +
             std::to_string(synSmallWritten.files) + " files " +
             Fixed(synSmallWritten.copySeconds) +
             " s, run / copy = " + Fixed(synSmall.seconds / synSmallWritten.copySeconds));
        Line("  200000 groups: run " + Fixed(synLarge.seconds) + " s, peak " +
             Fixed(synLarge.peakMiB, 1) + " MiB, copy of its " +
             std::to_string(synLargeWritten.files) + " files " +
             Fixed(synLargeWritten.copySeconds) +
             " s, run / copy = " + Fixed(synLarge.seconds / synLargeWritten.copySeconds));
        Line("  large list / small list = " + Fixed(synLarge.seconds / synSmall.seconds) +
             " (target at most 1.2)");
        Line("");
    }

    // The run log.
    if (Wants(part, "log")) {
        const Measured log = Spawn(self, "log", work, small);
        const Measured logTenth = Spawn(self, "log-tenth", work, small);
        Line("Run log: " + std::to_string(scale.logLines) + " lines appended in " +
             Fixed(log.seconds, 3) + " s (peak " + Fixed(log.peakMiB, 1) +
             " MiB); a tenth of them in " + Fixed(logTenth.seconds, 3) + " s; ratio " +
             Fixed(log.seconds / logTenth.seconds, 1) + " (10 when linear)");
    }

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
        if (!options) {
            std::cerr << "usage: engine_bench [--work DIR] [--keep] [--small] [--workers N] "
                         "[--part NAME]\n";
            return 2;
        }
        g_workers = options->workers;
        if (!options->child.empty()) {
            return RunChild(options->child, options->work, ScaleFor(options->small));
        }
        const std::string self = std::filesystem::canonical("/proc/self/exe").string();
        return RunParent(self, options->work, options->keep, options->small, options->part);
    } catch (const std::exception& error) {
        std::cerr << "engine_bench: " << error.what() << "\n";
        return 1;
    }
}
