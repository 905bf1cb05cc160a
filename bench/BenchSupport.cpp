/*
 * Measures time and memory of the calling process, runs the program again as a child and formats
 * figures for a report. The measuring functions describe whichever process calls them, so a
 * measured step calls them in the child and prints the results. RunChildProcess returns that text
 * to the parent, which reads the numbers back and hands them to Median, Fixed and Listed.
 */
#include "BenchSupport.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pf::bench {

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // stol skips the blanks after the six characters of "VmHWM:" and stops at the unit, so
            // "VmHWM:   5120 kB" gives 5120.
            return std::stol(line.substr(6));
        }
    }
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

double ProcessorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double UserSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
}

std::string RunChildProcess(const std::string& self, const std::vector<std::string>& args,
                            const std::string& what) {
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
        std::vector<std::string> all = {self};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // argv points into the strings of `all`, so `all` must be complete before this loop and
        // stay unchanged until execv.
        for (auto& arg : all) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execv(self.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string output;
    char buffer[256];
    // Read to the end before waiting: a child that filled the pipe would block in its write while
    // the parent blocked in waitpid. The end comes once no process holds the write end, so the
    // parent had to close its own copy first.
    for (ssize_t count; (count = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A failed execv ends the child with 127 and so arrives here too, as does death by a signal.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(what + " failed");
    }
    return output;
}

std::filesystem::path WorkFolder(std::filesystem::path work, const std::string& prefix) {
    if (!work.empty()) {
        return work;
    }
    // mkdtemp replaces the six X in place, so `pattern` holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a work folder");
    }
    return pattern;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    // `values` is a copy, so the caller's figures keep their run order for Listed. Sorted 1, 2, 3,
    // 10 has middle 2 and gives (2 + 3) / 2 = 2.5.
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string Fixed(double value, int decimals) {
    std::ostringstream stream;
    stream.setf(std::ios::fixed);
    stream.precision(decimals);
    stream << value;
    return stream.str();
}

std::string Listed(const std::vector<double>& values) {
    std::string listed;
    for (const double value : values) {
        listed += (listed.empty() ? "" : ", ") + Fixed(value);
    }
    return listed;
}

std::optional<BenchOptions> ParseBenchOptions(int argc, char** argv) {
    BenchOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last matches no branch and ends in nullopt.
        const bool hasValue = i + 1 < argc;
        if (arg == "--child" && hasValue) {
            options.child = argv[++i];
        } else if (arg == "--work" && hasValue) {
            options.work = argv[++i];
        } else if (arg == "--keep") {
            options.keep = true;
        } else if (arg == "--small") {
            options.small = true;
        } else if (arg == "--part" && hasValue) {
            options.part = argv[++i];
        } else if (arg == "--workers" && hasValue) {
            options.workers = static_cast<std::size_t>(std::stoul(argv[++i]));
        } else {
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace pf::bench
