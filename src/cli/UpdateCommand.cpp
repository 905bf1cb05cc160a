// parafold-cli update check: fetches the update description as the program does and says
// whether it offers a newer version. It never starts the updater.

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
    bool Question(const std::string&) override { return false; }
    void Error(const std::string&) override {}
};

class NoLaunches : public ProgramLauncher {
public:
    bool StartDetached(const std::string&, const std::vector<std::string>&) override {
        return false;
    }
};

int RunUpdate(CommandContext& context) {
    std::vector<std::string> args = context.args;
    const std::filesystem::path appFolder = TakeAppFolder(args);
    std::string baseUrl = kUpdateBaseURL;
    TakeOption(args, "--base-url", baseUrl);
    if (args.empty() || args[0] != "check") {
        throw UsageError{args.empty() ? "name the action: check" : "unknown action " + args[0]};
    }
    if (args.size() > 1) {
        throw UsageError{"unexpected argument " + args[1]};
    }

    HttpClient client;
    NoMessages messages;
    NoLaunches launcher;
    LiveUpdate update(appFolder, baseUrl, client, messages, launcher, {});
    const UpdateOffer offer = update.FindUpdate();
    switch (offer.state) {
        case UpdateOffer::State::Available:
            context.out << offer.versionText << "\tupdate available\n";
            return kExitOk;
        case UpdateOffer::State::Current:
            context.out << kNoNewUpdatesMessage << "\n";
            return kExitOk;
        case UpdateOffer::State::NoServer:
            context.out << kNoNewUpdatesMessage << "\n";
            context.err << "parafold-cli update: no update server is configured (build setting "
                           "UpdateBaseURL); give one with --base-url URL\n";
            return kExitFailure;
        case UpdateOffer::State::Failed:
        case UpdateOffer::State::Cancelled:
            break;
    }
    context.out << kNoNewUpdatesMessage << "\n";
    context.err << "parafold-cli update: could not fetch " << baseUrl << kUpdateDescriptionFile
                << ": " << offer.error << "\n";
    return kExitFailure;
}

const CommandRegistration registration{{
    "update",
    "update check [--app-folder DIR] [--base-url URL]",
    "fetch mainappupdate.inf from the update server and say whether it offers a newer version",
    &RunUpdate,
}};

}  // namespace

}  // namespace pf::cli
