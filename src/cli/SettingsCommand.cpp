// parafold-cli settings: what a settings file holds, as the program would load it.

#include <memory>
#include <ostream>
#include <system_error>

#include "cli/CliSettingsTarget.h"
#include "cli/Command.h"
#include "cli/JsonText.h"
#include "config/SettingsFile.h"

namespace pf::cli {

namespace {

int Show(const AppFolders& folders, const std::string& file, CommandContext& context) {
    std::error_code error;
    if (std::filesystem::status(file, error).type() == std::filesystem::file_type::not_found) {
        context.err << "parafold-cli settings show: settings file \"" << file
                    << "\" does not exist\n";
        return kExitUsage;
    }
    // Only the options matter here: the folder is not listed, and the branding file is
    // never written.
    CliSettingsTarget target(folders.User, StartingSynonymListPath(folders));
    int result = kExitOk;
    std::string message;
    try {
        LoadSettingsFile(file, target);
    } catch (const SettingsValueError& valueError) {
        result = kExitFailure;
        message = valueError.what();
    }
    context.out << JsonLine(JobSettingsJson(target.Settings(), target.DocumentEncoding())) << "\n";
    if (result != kExitOk) {
        context.err << message << "\n";
    }
    return result;
}

void DefineSettings(CommandDefinition& command) {
    struct Options {
        std::string file;
        std::string appFolder;
    };
    auto options = std::make_shared<Options>();
    // Taken before the subcommand as well as after it.
    AddAppFolderOption(command.App(), options->appFolder);
    CLI::App& show = command.AddSubcommand(
        "show", "prints the options a settings file gives a freshly started program, as JSON",
        [options](CommandContext& context) {
            return Show(AppFoldersFor(options->appFolder), options->file, context);
        });
    show.add_option("FILE", options->file, "the settings file")->required();
    AddAppFolderOption(show, options->appFolder);
}

const CommandRegistration registration{{
    "settings",
    "shows what a settings file holds, as the program would load it",
    &DefineSettings,
}};

}  // namespace

}  // namespace pf::cli
