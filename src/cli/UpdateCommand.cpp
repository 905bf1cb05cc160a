// parafold-cli update check: fetches the update description as the program does and says
// whether it offers a newer version. It never starts the updater.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "common/ProgramLauncher.h"
#include "common/UserMessages.h"
#include "services/HttpClient.h"
#include "services/LiveUpdate.h"
#include "services/UpdateSettings.h"

namespace pf::cli {

namespace {

// The check below never asks or launches; these only satisfy the update's interface.
class NoMessages : public UserMessages {
public:
    void Warning(const std::string&) override {}
    void Information(const std::string&) override {}
    // Answers no to whatever is asked, so no step that waits for consent goes ahead.
    bool Question(const std::string&) override { return false; }
    void Error(const std::string&) override {}
};

// Reports each start as failed, which is true: no process was started.
class NoLaunches : public ProgramLauncher {
public:
    bool StartDetached(const std::string&, const std::vector<std::string>&) override {
        return false;
    }
};

// The result goes to standard output and the reason for a failure to the error stream. Available
// and Current both give kExitOk, so a script has to read the output to tell them apart; the exit
// code only says whether the check itself worked.
int Check(const AppFolders& folders, const std::string& baseUrl, CommandContext& context) {
    HttpClient client;
    NoMessages messages;
    NoLaunches launcher;
    // The client, messages and launcher are declared first, so they are destroyed after the update
    // that is given them.
    LiveUpdate update(folders, baseUrl, client, messages, launcher, {});
    const UpdateOffer offer = update.FindUpdate();
    switch (offer.state) {
        case UpdateOffer::State::Available:
            // The version comes first, then a tab, so that a script can cut the line at the tab.
            context.out << offer.versionText << "\tupdate available\n";
            return kExitOk;
        case UpdateOffer::State::Current:
            context.out << kNoNewUpdatesMessage << "\n";
            return kExitOk;
        // Standard output reads the same as for Current; only the error stream and the exit code
        // show that nothing was checked.
        case UpdateOffer::State::NoServer:
            context.out << kNoNewUpdatesMessage << "\n";
            context.err << "parafold-cli update: no update server is configured (build setting "
                           "UpdateBaseURL); give one with --base-url URL\n";
            return kExitFailure;
        // These two leave the switch for the shared failure report below; the other cases return
        // by themselves.
        case UpdateOffer::State::Failed:
        case UpdateOffer::State::Cancelled:
            break;
    }
    context.out << kNoNewUpdatesMessage << "\n";
    // The address is the base and the file name joined with nothing between them, so the base is
    // expected to end in a slash, as in the example given to AddExamples.
    context.err << "parafold-cli update: could not fetch " << baseUrl << kUpdateDescriptionFile
                << ": " << offer.error << "\n";
    return kExitFailure;
}

struct Options {
    std::string appFolder;
    // Holds the build's address until --base-url overwrites it, so Check needs no separate case
    // for a missing option.
    std::string baseUrl = kUpdateBaseURL;
};

// Called for the command and again for its subcommand with the same Options, so an option lands in
// the same string on whichever side of "check" it stands.
void AddOptions(CLI::App& app, Options& options) {
    AddAppFolderOption(app, options.appFolder);
    app.add_option("--base-url", options.baseUrl,
                   "the update server's address, in place of the build's UpdateBaseURL")
        ->type_name("URL");
}

void DefineUpdate(CommandDefinition& command) {
    // Shared with the lambda below, because the parser writes through references to these fields
    // after this function has returned.
    auto options = std::make_shared<Options>();
    // Taken before the subcommand as well as after it.
    AddOptions(command.App(), *options);
    CLI::App& check = command.AddSubcommand(
        "check",
        "fetches mainappupdate.inf from the update server and says whether it offers a newer "
        "version",
        [options](CommandContext& context) {
            // The fields are read here, when the command runs. Reading them while the command is
            // being defined would yield the defaults, since nothing has been parsed yet.
            return Check(AppFoldersFor(options->appFolder), options->baseUrl, context);
        });
    AddOptions(check, *options);
    const std::string example =
        "parafold-cli update check --base-url https://updates.example.org/liveupdate/parafold/";
    AddExamples(check, {"parafold-cli update check", example});
    AddExamples(command.App(), {"parafold-cli update check"});
}

const CommandRegistration registration{{
    "update",
    "asks the update server whether it offers a newer version; never starts the updater",
    &DefineUpdate,
}};

}  // namespace

}  // namespace pf::cli
