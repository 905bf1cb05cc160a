// "parafold-cli model download NAME": a model of the Hugging Face hub into its cache, with a
// progress bar on a terminal; Ctrl-C cancels, and the next download takes it up from there.

#include <unistd.h>

#include <atomic>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include "cli/InterruptHandler.h"
#include "cli/ModelCommand.h"
#include "model/HubDownload.h"
#include "model/TransferText.h"

namespace pf::cli {

namespace {

constexpr int kBarWidth = 24;

// On a terminal one line redrawn in place; otherwise a line as each file ends, so that a log
// of the download stays readable.
class ConsoleDownloadObserver : public DownloadObserver {
public:
    ConsoleDownloadObserver(std::ostream& err, bool onTerminal)
        : err_(err), onTerminal_(onTerminal) {}
    // Covers the exits that do not reach Finish: an exception Download does not catch still leaves
    // the terminal without half a bar.
    ~ConsoleDownloadObserver() override { ClearBar(); }
    ConsoleDownloadObserver(const ConsoleDownloadObserver&) = delete;
    ConsoleDownloadObserver& operator=(const ConsoleDownloadObserver&) = delete;

    void ShowProgress(const DownloadProgress& progress) override {
        // Without a terminal a file counts as ended when progress for another one arrives: reports
        // for a, a, b print "a: done" at b. Nothing follows the last file, so its line is left to
        // Finish.
        if (!onTerminal_) {
            if (progress.file != lastFile_ || progress.doneBytes == progress.totalBytes) {
                if (!lastFile_.empty() && progress.file != lastFile_) {
                    err_ << lastFile_ << ": done\n";
                }
                lastFile_ = progress.file;
            }
            return;
        }
        std::string bar = "[";
        // An unknown or zero total would divide by zero, so it gets a bar of question marks.
        // Otherwise the share is computed in double and cut down: 50 of 200 bytes gives 24 * 50 /
        // 200 = 6, hence 6 '#' and 18 '-'.
        if (progress.totalBytes > 0) {
            const auto filled =
                static_cast<int>(kBarWidth * static_cast<double>(progress.doneBytes) /
                                 static_cast<double>(progress.totalBytes));
            // The cap matters when more bytes are done than the total announced: a negative count
            // for the dashes would turn into a huge string size.
            bar += std::string(std::min(filled, kBarWidth), '#') +
                   std::string(kBarWidth - std::min(filled, kBarWidth), '-');
        } else {
            bar += std::string(kBarWidth, '?');
        }
        bar += "]";
        // The carriage return and the erase-to-end sequence remove the previous text, so a shorter
        // line leaves no remains of a longer one. No newline ends the line, hence the explicit
        // flush.
        err_ << "\r\x1b[K" << progress.file << " " << bar << " " << DownloadProgressText(progress)
             << std::flush;
        barShown_ = true;
    }

    // The bar goes first, or the note would be appended to it; the next ShowProgress draws the bar
    // again below the note.
    void ShowNote(const std::string& note) override {
        ClearBar();
        err_ << note << "\n";
    }

    // Ends the display before the closing message is written. A null `last` means there is no byte
    // count to sum up, as after a cancelled or failed download.
    void Finish(const DownloadProgress* last) {
        ClearBar();
        if (!onTerminal_ && !lastFile_.empty()) {
            err_ << lastFile_ << ": done\n";
            lastFile_.clear();
        }
        if (last != nullptr) {
            err_ << "Fetched " << ByteCountText(last->doneBytes) << "\n";
        }
    }

private:
    // Does nothing unless a bar is on screen, so it may be called repeatedly, and no escape
    // sequence reaches a log: only the terminal branch of ShowProgress sets barShown_.
    void ClearBar() {
        if (barShown_) {
            err_ << "\r\x1b[K" << std::flush;
            barShown_ = false;
        }
    }

    std::ostream& err_;
    bool onTerminal_;
    bool barShown_ = false;
    // The file of the latest progress, kept only when not on a terminal; empty until the first
    // report.
    std::string lastFile_;
};

// Remembers the last progress, so that the summary names what was fetched.
class RememberingObserver : public DownloadObserver {
public:
    explicit RememberingObserver(ConsoleDownloadObserver& console) : console_(console) {}
    void ShowProgress(const DownloadProgress& progress) override {
        // A copy, because Finish needs the values after the call that delivered them has returned.
        // It stays empty if no progress is ever reported.
        last_ = progress;
        console_.ShowProgress(progress);
    }
    void ShowNote(const std::string& note) override { console_.ShowNote(note); }
    const std::optional<DownloadProgress>& last() const { return last_; }

private:
    ConsoleDownloadObserver& console_;
    std::optional<DownloadProgress> last_;
};

int Download(const std::string& name, CommandContext& context) {
    // isatty tells only about the process's stderr, so the context's stream must also be that very
    // stream; one redirected to a buffer gets plain lines even when stderr is a terminal.
    const bool onTerminal = &context.err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
    ConsoleDownloadObserver console(context.err, onTerminal);
    RememberingObserver observer(console);
    // Declared ahead of the request and the interrupt handler, which both refer to it, so it
    // outlives them. The same holds for console, which observer refers to.
    std::atomic<bool> cancel{false};
    HubDownloadRequest request;
    request.name = name;
    request.observer = &observer;
    request.cancel = &cancel;
    try {
        // Lives only inside the try block, so it is destroyed before either catch body runs.
        InterruptHandler interrupts(cancel);
        const auto snapshot = DownloadModel(request);
        console.Finish(observer.last() ? &*observer.last() : nullptr);
        // Only this result goes to `out`; progress, notes and errors go to `err`, so a script can
        // capture the result alone.
        context.out << name << " is in " << snapshot.string() << "\n";
        return kExitOk;
    } catch (const DownloadCancelled&) {
        console.Finish(nullptr);
        context.err << "Download of " << name
                    << " cancelled; run the same command again to take it up where it stopped\n";
        return kExitStopped;
    } catch (const ModelError& error) {
        console.Finish(nullptr);
        context.err << error.what() << "\n";
        return kExitFailure;
    }
}

void DefineDownload(CommandDefinition& model) {
    // Shared with the callback, because the parser fills the string and the callback reads it
    // after this function has returned; a local would be gone by then.
    auto name = std::make_shared<std::string>();
    CLI::App& download = model.AddSubcommand(
        "download", "downloads a language model of the Hugging Face hub into its cache",
        [name](CommandContext& context) { return Download(*name, context); });
    download.add_option("NAME", *name, "the model, named as on the hub (ORGANISATION/NAME)")
        ->required();
    download.footer(
        "Fetches the model's configuration, its weights (model.safetensors) and its tokenizer's\n"
        "files; a file already in the cache is kept, and a download cut off or cancelled with\n"
        "Ctrl-C is taken up where it stopped. HF_ENDPOINT names another hub, HF_HUB_OFFLINE=1\n"
        "makes no request, and the proxy and certificate variables (https_proxy, SSL_CERT_FILE,\n"
        "REQUESTS_CA_BUNDLE, ...) are followed.\n"
        "Examples:\n"
        "  parafold-cli model download google-bert/bert-base-uncased\n"
        "  HF_HUB_CACHE=/data/models parafold-cli model download "
        "distilbert/distilbert-base-uncased");
}

const ModelSubcommandRegistration registration{"download", &DefineDownload};

}  // namespace

}  // namespace pf::cli
