#pragma once

// What every benchmark here shares: each measured step runs in a child process of the same
// program (so its peak memory is its own), started with --child and read back from its
// standard output; the clock, the figures and the command line of the parent.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/ArticleScan.h"

namespace pf::bench {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start);

// The peak resident memory of this process since it was started (exec'd). The rusage of a
// child would also count the pages it shared with the parent before exec.
long PeakResidentKiB();

// Processor time of this process, user and system, in seconds: on a shared machine the wall
// time depends on what else runs, this much less.
double ProcessorSeconds();
// The user part of it alone: the system part also holds the waits of writing files out to the
// disk, which on a shared disk vary from one run to the next by several times.
double UserSeconds();

// Runs this program again with `args` (after the program's own path) and returns what it wrote
// to its standard output. Throws, naming `what`, when it does not exit with 0.
std::string RunChildProcess(const std::string& self, const std::vector<std::string>& args,
                            const std::string& what);

// The folder the corpus is written to: `work` when given, otherwise a new one in the
// temporary folder whose name starts with `prefix`.
std::filesystem::path WorkFolder(std::filesystem::path work, const std::string& prefix);

std::string Fixed(double value, int decimals = 2);

// The values with two decimals, separated by commas: "1.02, 1.10, 0.98".
std::string Listed(const std::vector<double>& values);

// The middle value (of an even count, the mean of the middle two); 0 for none.
double Median(std::vector<double> values);

// The articles a folder scan lists, kept.
class RowList : public ScanObserver {
public:
    void AddRow(SourceArticle row) override { rows.push_back(std::move(row)); }
    void ServiceUserInterface() override {}
    std::vector<SourceArticle> rows;
};

// The command line: [--work DIR] [--keep] [--small] [--workers N] [--part NAME], and --child
// STEP when the parent starts a measured step.
struct BenchOptions {
    std::string child;
    std::filesystem::path work;
    bool keep = false;
    bool small = false;
    std::size_t workers = 0;  // 0: the machine's cores
    std::string part;         // empty: every part of the benchmark
};

// nullopt for a command line it does not know (the caller prints its usage).
std::optional<BenchOptions> ParseBenchOptions(int argc, char** argv);

}  // namespace pf::bench
