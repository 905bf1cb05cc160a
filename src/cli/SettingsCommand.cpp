// parafold-cli settings: what a settings file holds, as the program would load it, and a new
// settings file made from flags.

#include <memory>
#include <ostream>
#include <system_error>

#include "cli/CliSettingsTarget.h"
#include "cli/Command.h"
#include "cli/JobOptions.h"
#include "cli/JsonText.h"
#include "common/TextFile.h"
#include "config/SettingsFile.h"
#include "config/TagDocument.h"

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
    try {
        LoadSettingsFile(file, target);
    } catch (const SettingsValueError& valueError) {
        // Half a file's options would pass for the whole file's to whatever reads the output.
        context.err << "parafold-cli settings show: " << SettingsValueErrorText(file, valueError)
                    << "\n";
        return kExitFailure;
    }
    context.out << JsonLine(JobSettingsJson(target.Settings(), target.DocumentEncoding())) << "\n";
    return kExitOk;
}

// Writes the options of a freshly started program with the flags on top, as "Save
// Configuration" writes the wizard's. An existing file is kept unless replacing it was asked.
int New(const AppFolders& folders, const std::string& file, bool replace, const JobOptions& job,
        CommandContext& context) {
    if (!replace && KindOfFile(file) != FileKind::Missing) {
        context.err << "parafold-cli settings new: \"" << file
                    << "\" already exists (--force replaces it)\n";
        return kExitUsage;
    }
    CliSettingsTarget target(folders.User, StartingSynonymListPath(folders));
    job.ApplyTo(target);
    try {
        SaveSettingsFile(file, target);
    } catch (const TagValueError& error) {
        context.err << error.what() << "\n";
        return kExitUsage;
    }
    return kExitOk;
}

void DefineSettings(CommandDefinition& command) {
    struct Options {
        std::string file;
        std::string appFolder;
        bool force = false;
        JobOptions job;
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
    AddExamples(show, {"parafold-cli settings show pets.set"});
    AddAppFolderOption(show, options->appFolder);

    CLI::App& made = command.AddSubcommand(
        "new",
        "writes a settings file the program loads: the options of a freshly started program, "
        "with the flags' on top",
        [options](CommandContext& context) {
            return New(AppFoldersFor(options->appFolder), options->file, options->force,
                       options->job, context);
        });
    made.add_option("FILE", options->file, "the settings file to write")->required();
    made.add_flag("--force", options->force, "replace the file if it exists");
    AddAppFolderOption(made, options->appFolder);
    options->job.AddTo(made, JobOptions::Use::SettingsFile);
    const std::string example =
        "parafold-cli settings new pets.set --input articles --output out --swap 4:3 --keyword "
        "pets";
    AddExamples(made, {example});
    AddExamples(command.App(), {example, "parafold-cli settings show pets.set"});
}

const CommandRegistration registration{{
    "settings",
    "shows what a settings file holds, as the program would load it, or writes a new one",
    &DefineSettings,
}};

}  // namespace

}  // namespace pf::cli
