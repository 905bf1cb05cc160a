// parafold-cli settings: what a settings file holds, as the program would load it.

#include <ostream>
#include <system_error>

#include "cli/CliSettingsTarget.h"
#include "cli/Command.h"
#include "cli/Json.h"
#include "config/SettingsFile.h"

namespace pf::cli {

namespace {

int Show(const std::filesystem::path& appFolder, const std::string& file, CommandContext& context) {
    std::error_code error;
    if (std::filesystem::status(file, error).type() == std::filesystem::file_type::not_found) {
        context.err << "parafold-cli settings show: settings file \"" << file
                    << "\" does not exist\n";
        return kExitUsage;
    }
    // Only the options matter here: the folder is not listed, and the branding file is
    // never written.
    CliSettingsTarget target(appFolder, StartingSynonymListPath(appFolder));
    int result = kExitOk;
    std::string message;
    try {
        LoadSettingsFile(file, target);
    } catch (const SettingsValueError& valueError) {
        result = kExitFailure;
        message = valueError.what();
    }
    JsonWriter json;
    WriteJobSettings(json, target.Settings());
    context.out << json.str() << "\n";
    if (result != kExitOk) {
        context.err << message << "\n";
    }
    return result;
}

int RunSettings(CommandContext& context) {
    std::vector<std::string> args = context.args;
    const std::filesystem::path appFolder = TakeAppFolder(args);
    if (args.empty()) {
        throw UsageError{"missing subcommand"};
    }
    if (args[0] != "show") {
        throw UsageError{"unknown subcommand '" + args[0] + "'"};
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0) {
            throw UsageError{"unknown option " + args[i]};
        }
    }
    if (args.size() != 2) {
        throw UsageError{"show needs one settings file"};
    }
    return Show(appFolder, args[1], context);
}

const CommandRegistration registration{{
    "settings",
    "settings show FILE [--app-folder DIR]",
    "prints the options a settings file gives a freshly started program, as JSON",
    RunSettings,
}};

}  // namespace

}  // namespace pf::cli
