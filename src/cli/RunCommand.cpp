// parafold-cli run: loads a settings file as "Load Configuration" does, or takes the job from
// flags (which win over the file), makes the checks of the wizard's first page and runs the
// job, printing the run log as it grows.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>

#include "cli/CliSettingsTarget.h"
#include "cli/Command.h"
#include "cli/InterruptHandler.h"
#include "cli/JobOptions.h"
#include "common/Encoding.h"
#include "common/FileError.h"
#include "config/SettingsFile.h"
#include "engine/ArticleScan.h"
#include "engine/OutputPath.h"
#include "engine/RunContext.h"
#include "engine/RunJob.h"

namespace pf::cli {

namespace {

constexpr int kExitPipeClosed = 128 + SIGPIPE;

// "about 3 min left" and the like: what an estimate can say.
std::string TimeLeftText(std::chrono::seconds left) {
    const auto seconds = left.count();
    if (seconds < 60) {
        return std::to_string(std::max<std::int64_t>(seconds, 1)) + " s";
    }
    if (seconds < 3600) {
        return std::to_string((seconds + 30) / 60) + " min";
    }
    const auto minutes = (seconds + 30) / 60;
    return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

// The run log on stdout, line by line as the log view shows it, and the job's gauge as a bar
// on a terminal's stderr ("1200 of 4000, about 2 min left"). Output is flushed at most every
// 20 ms, so a run of a million lines is not slowed down by the terminal. What the run could
// not do is also said on stderr, where scripts look.
class ConsoleRunObserver : public RunObserver {
public:
    ConsoleRunObserver(std::ostream& out, std::ostream& err, bool showBar)
        : out_(out), err_(err), showBar_(showBar) {}

    void SetContext(RunContext* context) { context_ = context; }

    void AddLogLine(const std::string& line) override {
        if (outClosed_) {
            return;
        }
        pending_ += ToValidUtf8(line);
        pending_ += '\n';
    }
    void ReportProblem(const std::string& message) override { SayOnStderr(message); }
    void ShowRunSummary(const std::string& summary) override { SayOnStderr(summary); }
    void SetGaugeMaximum(std::int64_t maximum) override { maximum_ = maximum; }
    void SetGaugePosition(std::int64_t position) override { position_ = position; }
    void SetRunProgress(const RunProgress& progress) override { progress_ = progress; }

    void ServiceUserInterface() override {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastFlush_ >= std::chrono::milliseconds(20)) {
            lastFlush_ = now;
            Flush(true);
        }
    }

    // Writes what is pending; the bar is drawn again below the lines when wanted.
    void Flush(bool drawBar) {
        if (!pending_.empty()) {
            ClearBar();
            out_ << pending_;
            out_.flush();
            pending_.clear();
            if (!out_ && !outClosed_) {
                // Nobody reads the log any more (`| head`, a closed pipe): stop as Ctrl-C does.
                outClosed_ = true;
                if (context_ != nullptr) {
                    context_->StopRequested = true;
                }
            }
        }
        if (showBar_ && drawBar) {
            DrawBar();
        } else {
            ClearBar();
        }
    }

    bool OutputClosed() const { return outClosed_; }

    // "parafold-cli run: ..." on stderr, after the log's lines so far.
    void SayOnStderr(const std::string& message) {
        Flush(false);
        err_ << "parafold-cli run: " << ToValidUtf8(message) << "\n";
        err_.flush();
    }

private:
    void DrawBar() {
        constexpr int kWidth = 40;
        // The whole job when the run tells it, else the step under way.
        const std::int64_t maximum =
            progress_ ? progress_->total : std::max<std::int64_t>(maximum_, 0);
        const std::int64_t position =
            std::clamp<std::int64_t>(progress_ ? progress_->done : position_, 0, maximum);
        const int filled = maximum > 0 ? static_cast<int>(position * kWidth / maximum) : 0;
        const int percent = maximum > 0 ? static_cast<int>(position * 100 / maximum) : 0;
        err_ << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, ' ') << "] "
             << percent << "%";
        if (progress_) {
            err_ << " " << progress_->done << " of " << progress_->total;
            if (progress_->timeLeft && progress_->done < progress_->total) {
                err_ << ", about " << TimeLeftText(*progress_->timeLeft) << " left";
            }
        }
        err_ << "\x1b[K";
        err_.flush();
        barShown_ = true;
    }
    void ClearBar() {
        if (barShown_) {
            err_ << "\r\x1b[K";
            err_.flush();
            barShown_ = false;
        }
    }

    std::ostream& out_;
    std::ostream& err_;
    bool showBar_;
    bool barShown_ = false;
    bool outClosed_ = false;
    RunContext* context_ = nullptr;
    std::string pending_;
    std::int64_t maximum_ = 100;
    std::int64_t position_ = 0;
    std::optional<RunProgress> progress_;
    std::chrono::steady_clock::time_point lastFlush_{};
};

class RowList : public ScanObserver {
public:
    explicit RowList(std::vector<SourceArticle>& rows) : rows_(rows) {}
    void AddRow(SourceArticle row) override { rows_.push_back(std::move(row)); }
    void ServiceUserInterface() override {}

private:
    std::vector<SourceArticle>& rows_;
};

bool IsFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

// The checks of the wizard's first page, in their order; empty when all pass.
std::string FirstPageCheck(const JobSettings& settings) {
    if (!IsFolder(settings.InputFolder)) {
        return "Please select a valid Input Folder";
    }
    // A missing output folder is made once the checks pass; something else at its path is not
    // one.
    std::error_code error;
    if (settings.OutputFolder.empty() || (std::filesystem::exists(settings.OutputFolder, error) &&
                                          !IsFolder(settings.OutputFolder))) {
        return "Please select a valid Output Folder";
    }
    if (!settings.Swap && !settings.Synonym && !settings.Insert) {
        return "Please select at least one action";
    }
    return {};
}

// Without a settings file the flags must name the whole job; said in the flags' words.
void RequireFoldersFromFlags(const JobOptions& job) {
    if (!job.InputGiven()) {
        throw CLI::ValidationError("give a settings file FILE, or --input DIR");
    }
    if (!job.OutputGiven()) {
        throw CLI::ValidationError("give a settings file FILE, or --output DIR");
    }
}

void RequireActionFromFlags(const JobOptions& job) {
    if (!job.ActionGiven()) {
        throw CLI::ValidationError(
            "nothing to do: give --swap, --synonyms or --synonym-source, or an insertion text "
            "(--insert-header, --insert-middle, --insert-footer, --text-block)");
    }
}

// What the command line adds to the job.
struct RunChoices {
    std::string settingsFile;           // empty: the job comes from the flags alone
    std::string ignoredKeywordsFile;    // empty: the app folder's
    std::optional<std::uint64_t> seed;  // none: a fresh seed from the system's entropy
    std::size_t workers = 0;            // 0: one for every core
};

// The job of the settings file with the flags on top, in the target; an exit code when it does
// not load or the flags do not apply. A file named that does not exist is a usage error; a file
// whose content does not load, or that cannot be read, is a failure.
std::optional<int> LoadJob(const std::string& file, const JobOptions& job,
                           CliSettingsTarget& target, CommandContext& context) {
    try {
        if (!file.empty() && !LoadSettingsFile(file, target)) {
            context.err << "parafold-cli run: settings file \"" << file << "\" does not exist\n";
            return kExitUsage;
        }
        job.ApplyTo(target);
    } catch (const SettingsValueError& error) {
        context.err << "parafold-cli run: " << SettingsValueErrorText(file, error) << "\n";
        return kExitFailure;
    } catch (const FileError& error) {
        // The settings file, or an article of the input folder it names, cannot be read.
        context.err << error.what() << "\n";
        return kExitFailure;
    }
    return std::nullopt;
}

int Run(const AppFolders& folders, const JobOptions& job, const RunChoices& choices,
        CommandContext& context) {
    InterruptHandler interrupts;
    // Every article found in the input folder is checked, as after Load Configuration. The
    // branding file is left alone: it records the list for the next start of the window.
    CliSettingsTarget target(folders.User, StartingSynonymListPath(folders),
                             [](const std::string& folder, std::vector<SourceArticle>& rows) {
                                 RowList list(rows);
                                 ScanArticleFolder(folder, list);
                             });
    const bool fromFlags = choices.settingsFile.empty();
    if (fromFlags) {
        RequireFoldersFromFlags(job);
    }
    if (const auto failed = LoadJob(choices.settingsFile, job, target, context)) {
        return *failed;
    }
    if (fromFlags) {
        RequireActionFromFlags(job);
    }
    // The flags' folders and actions are checked as the flags are read: what fails here is what
    // the settings file gives, its content.
    if (const std::string failed = FirstPageCheck(target.Settings()); !failed.empty()) {
        context.err << failed << "\n";
        return kExitFailure;
    }
    if (target.Settings().Swap || target.Settings().Synonym || target.Settings().Insert) {
        // An output folder that is not there yet is made, as a script expects.
        try {
            MakeOutputFolder(target.Settings().OutputFolder);
        } catch (const FileError& error) {
            context.err << "parafold-cli run: " << error.what() << "\n";
            return kExitFailure;
        }
    }
    if (!choices.ignoredKeywordsFile.empty() && !target.Settings().Synonym) {
        throw CLI::ValidationError(
            "--ignore",
            "applies to synonym replacement, which is off: add --synonyms LIST or "
            "--synonym-source");
    }

    const bool onTerminal = &context.err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
    ConsoleRunObserver observer(context.out, context.err, onTerminal);
    RunContext run(observer, folders.User);
    observer.SetContext(&run);
    if (choices.seed) {
        run.UseSeed(*choices.seed);
    }
    if (choices.workers > 0) {
        run.UseWorkers(choices.workers);
    }
    if (!choices.ignoredKeywordsFile.empty()) {
        run.UseIgnoredKeywordsFile(choices.ignoredKeywordsFile);
    }
    if (InterruptHandler::Interrupted()) {
        return InterruptHandler::ExitCode();  // stopped before the run began: nothing written
    }
    run.ClearStopBeforeRun();  // a signal from here on stops the run, however soon
    interrupts.Stopping(run.StopRequested);
    try {
        RunJob(target.Settings(), target.Articles(), run);
    } catch (const FileError& error) {
        observer.SayOnStderr(error.what());
        return kExitFailure;
    }
    observer.Flush(false);
    if (run.Stopped()) {
        return InterruptHandler::Interrupted() ? InterruptHandler::ExitCode()
               : observer.OutputClosed()       ? kExitPipeClosed
                                               : kExitStopped;
    }
    // The log and standard error have said so; a script learns it from the exit code too.
    if (run.ProblemsReported() > 0 || run.SynonymFindings().listUnusable) {
        return kExitFailure;
    }
    return kExitOk;
}

void DefineRun(CommandDefinition& command) {
    struct Options {
        std::string file;
        std::string appFolder;
        std::string ignore;
        std::uint64_t seed = 0;
        std::size_t workers = 0;
        JobOptions job;
    };
    auto options = std::make_shared<Options>();
    command.App().add_option(
        "FILE", options->file,
        "the settings file (optional: the flags below can give the whole job)");
    AddAppFolderOption(command.App(), options->appFolder);
    options->job.AddTo(command.App(), JobOptions::Use::Run);
    command.App()
        .add_option("--ignore", options->ignore,
                    "the keywords to ignore, one a line, in place of the app folder's "
                    "ignorekwds.dat")
        ->type_name("FILE")
        ->check(WithoutLabel(CLI::ExistingFile));
    CLI::Option* seed =
        command.App()
            .add_option(
                "--seed", options->seed,
                "draw from this seed instead of a fresh one: the same seed writes the same files")
            ->type_name("SEED")
            ->check(WholeNumber(0, std::numeric_limits<std::uint64_t>::max()));
    command.App()
        .add_option("--workers", options->workers,
                    "threads that work on the articles (default: one for every core)")
        ->type_name("COUNT")
        ->check(WholeNumber(1, 1024));
    AddExamples(command.App(),
                {"parafold-cli run pets.set",
                 "parafold-cli run --input articles --output out --swap 4:3 --keyword pets",
                 "parafold-cli run --input articles --output out --synonyms thesaurus.syn "
                 "--level 2 --copies 3 --seed 7"});
    command.Runs([options, seed](CommandContext& context) {
        RunChoices choices;
        choices.settingsFile = options->file;
        choices.ignoredKeywordsFile = options->ignore;
        if (seed->count() > 0) {
            choices.seed = options->seed;
        }
        choices.workers = options->workers;
        return Run(AppFoldersFor(options->appFolder), options->job, choices, context);
    });
}

const CommandRegistration registration{{
    "run",
    "processes the articles of a job as \"Process Now!\" does, printing the run log: the job of "
    "a settings file, of flags, or of both (exit 1 when a file failed, an article was left out "
    "or the synonym list gives no synonyms; 130 when stopped with Ctrl-C, 128 + the signal's "
    "number for another signal)",
    &DefineRun,
}};

}  // namespace

}  // namespace pf::cli
