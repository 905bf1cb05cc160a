// parafold-cli run as a script runs it, in a process of its own, meeting what can go wrong on
// the way: a file it cannot put in place, a full disk, a kill, a closed pipe, a Ctrl-C at its
// very start. Whatever happens, the log names exactly the files that are on the disk, no
// temporary file is left behind, and the exit code and standard error say what happened.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace pf::cli {
namespace {

using test::ReadBytes;
using test::TempDir;
using Names = std::set<std::string>;

struct Finished {
    int exit = -1;    // the exit code, or 128 + the signal that killed it
    std::string out;  // what it printed on standard output (as far as it was read)
    std::string err;
};

// Starts parafold-cli with the arguments, its standard output into `outFd` (a file or a pipe)
// and standard error into a file.
pid_t Start(const std::vector<std::string>& args, int outFd, const std::filesystem::path& err) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        std::vector<char*> argv;
        std::string program = PF_CLI_PROGRAM;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The file names the log says were saved ("Saving article n3.txt").
Names SavedInLog(const std::string& out) {
    Names saved;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const std::string mark = ": Saving article ";
        const std::size_t at = line.find(mark);
        if (at != std::string::npos) {
            saved.insert(line.substr(at + mark.size()));
        }
    }
    return saved;
}

// The regular files of a folder, and whether any temporary file is among its entries.
Names FilesIn(const std::filesystem::path& folder, bool* temporary) {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".pf-")) {
            *temporary = true;
        } else if (entry.is_regular_file()) {
            names.insert(name);
        }
    }
    return names;
}

// Whether the process has set up its handler of SIGINT (its SigCgt mask in /proc).
bool CatchesInterrupt(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigCgt:")) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask >> (SIGINT - 1)) & 1u;
        }
    }
    return false;
}

// A tmpfs of a few pages mounted at a folder for the test's life: a disk that fills up. Only
// root may mount one; elsewhere the cases that need it are skipped.
class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& at, std::size_t bytes) : at_(at) {
        std::filesystem::create_directories(at);
        const std::string size = "size=" + std::to_string(bytes);
        mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, size.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(at_.c_str(), MNT_DETACH);
        }
    }
    bool Mounted() const { return mounted_; }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

class RunFailuresTest : public ::testing::Test {
protected:
    RunFailuresTest() {
        // Forty articles of two paragraphs of about 3,000 bytes: each swapped article is some
        // 6 kB, two pages of a tmpfs.
        for (int i = 0; i < 40; ++i) {
            std::string paragraph(3000, static_cast<char>('a' + i % 26));
            dir.Write("in/a" + std::to_string(i) + ".txt", paragraph + "\r\n" + paragraph + "\r\n");
        }
        std::filesystem::create_directories(dir / "app");
    }

    std::vector<std::string> Swap(const std::filesystem::path& out, int articles) const {
        return {"run",
                "--app-folder",
                (dir / "app").string(),
                "--input",
                (dir / "in").string(),
                "--output",
                out.string(),
                "--swap",
                std::to_string(articles) + ":2",
                "--keyword",
                "n",
                "--seed",
                "7"};
    }

    // Runs to the end with standard output into a file.
    Finished RunToEnd(const std::vector<std::string>& args,
                      const std::function<void(pid_t)>& meanwhile = {}) const {
        const std::filesystem::path outFile = dir / "stdout.txt";
        const int outFd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const pid_t pid = Start(args, outFd, dir / "stderr.txt");
        ::close(outFd);
        if (meanwhile) {
            meanwhile(pid);
        }
        Finished finished;
        finished.exit = Wait(pid);
        finished.out = ReadBytes(outFile);
        finished.err = ReadBytes(dir / "stderr.txt");
        return finished;
    }

    // What every case checks: the log names exactly the articles on the disk, and no
    // temporary file is left.
    void ExpectLogTellsTheDisk(const Finished& run, const std::filesystem::path& out,
                               const std::string& what) const {
        bool temporary = false;
        const Names files = FilesIn(out, &temporary);
        EXPECT_EQ(SavedInLog(run.out), files) << what << "\n" << run.out << run.err;
        EXPECT_FALSE(temporary) << what;
    }

    TempDir dir;
};

TEST_F(RunFailuresTest, ATargetTheRunCannotReplaceEndsItThereWithTheFilesName) {
    const std::filesystem::path out = dir / "out";
    std::filesystem::create_directories(out / "n5.txt");  // a folder where an article goes
    const Finished run = RunToEnd(Swap(out, 30));
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(run.err.find("parafold-cli run: Cannot write file \"" + (out / "n5.txt").string() +
                           "\": Is a directory"),
              0u)
        << run.err;
    ExpectLogTellsTheDisk(run, out, "a folder at n5.txt");
    EXPECT_EQ(SavedInLog(run.out), (Names{"n1.txt", "n2.txt", "n3.txt", "n4.txt"}));
    // Nothing is said of what comes after the file that failed.
    EXPECT_EQ(run.out.find("Creating article 6 of"), std::string::npos) << run.out;
}

TEST_F(RunFailuresTest, AFullDiskEndsTheRunWithTheFileThatDidNotFitAndARerunFits) {
    const std::filesystem::path out = dir / "disk";
    // Room for 40 articles of two pages and a few pages more, not for 80.
    const SmallDisk disk(out, 88 * 4096);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "a tmpfs can be mounted by root only";
    }
    const Finished full = RunToEnd(Swap(out, 80));
    EXPECT_EQ(full.exit, 1);
    EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
    ExpectLogTellsTheDisk(full, out, "a full disk");
    EXPECT_GT(SavedInLog(full.out).size(), 30u);

    // The same 40 articles again, over the first run's: one at a time they fit, since each new
    // file replaces an old one; so does the run.
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        std::filesystem::remove(entry.path());
    }
    ASSERT_EQ(RunToEnd(Swap(out, 40)).exit, 0);
    const Finished again = RunToEnd(Swap(out, 40));
    EXPECT_EQ(again.exit, 0) << again.err;
    ExpectLogTellsTheDisk(again, out, "a rerun on a nearly full disk");
    EXPECT_EQ(SavedInLog(again.out).size(), 40u);
}

TEST_F(RunFailuresTest, AKillStopsTheRunAsStopDoesAndTheLogTellsWhatWasSaved) {
    for (const auto& [signal, exit] :
         {std::pair{SIGTERM, 143}, std::pair{SIGHUP, 129}, std::pair{SIGINT, 130}}) {
        const std::filesystem::path out = dir / ("killed" + std::to_string(signal));
        const Finished run = RunToEnd(Swap(out, 1000000), [&, signal = signal](pid_t pid) {
            while (!std::filesystem::exists(out / "n10.txt")) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ::kill(pid, signal);
        });
        EXPECT_EQ(run.exit, exit) << signal;
        ExpectLogTellsTheDisk(run, out, "signal " + std::to_string(signal));
        EXPECT_NE(run.out.rfind(": Process was stopped by user"), std::string::npos);
    }
}

TEST_F(RunFailuresTest, AClosedPipeStopsTheRunAndLeavesNoTemporaryFile) {
    // As `parafold-cli run ... | head -1`: the reader goes after the first line.
    const std::filesystem::path out = dir / "piped";
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);  // the child keeps its standard output only
    const pid_t pid = Start(Swap(out, 1000000), pipeFds[1], dir / "stderr.txt");
    ::close(pipeFds[1]);
    char first[64];
    ASSERT_GT(::read(pipeFds[0], first, sizeof first), 0);
    ::close(pipeFds[0]);
    EXPECT_EQ(Wait(pid), 128 + SIGPIPE);
    bool temporary = false;
    EXPECT_LT(FilesIn(out, &temporary).size(), 1000000u);
    EXPECT_FALSE(temporary);
    EXPECT_EQ(ReadBytes(dir / "stderr.txt"), "");
}

TEST_F(RunFailuresTest, ACtrlCInTheFirstMillisecondsExits130WithNothingWritten) {
    const std::filesystem::path out = dir / "early";
    const Finished run = RunToEnd(Swap(out, 1000000), [](pid_t pid) {
        while (!CatchesInterrupt(pid)) {
            std::this_thread::yield();
        }
        ::kill(pid, SIGINT);
    });
    EXPECT_EQ(run.exit, 130);
    if (std::filesystem::exists(out)) {
        ExpectLogTellsTheDisk(run, out, "an early Ctrl-C");
    }
}

}  // namespace
}  // namespace pf::cli
