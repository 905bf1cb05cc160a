#pragma once

// The commands of parafold-cli. A command is one source file holding a function that declares
// the command's arguments and options on its own CLI11 parser and says what runs, and a static
// CommandRegistration that adds it to the command line:
//
//     void DefineHello(CommandDefinition& command) {
//         auto name = std::make_shared<std::string>();
//         command.App().add_option("NAME", *name, "who to greet")->required();
//         command.Runs([name](CommandContext& context) {
//             context.out << "Hello " << *name << "\n";
//             return kExitOk;
//         });
//     }
//     const CommandRegistration registration{{"hello", "greets someone", &DefineHello}};
//
// A command with subcommands ("brand show") calls AddSubcommand once for each instead of Runs.
// The parser is built afresh for every run of the command line, so the values the options are
// bound to live in objects the actions share (std::make_shared), never in statics.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "common/AppFolder.h"

namespace pf::cli {

// Exit codes shared by every command. Every usage error, whatever CLI11 calls it, exits 2.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct CommandContext {
    std::ostream& out;
    std::ostream& err;
};

// What runs when the parse chose a command or subcommand; returns the exit code.
using Action = std::function<int(CommandContext& context)>;

// One command's parser and the actions of it and its subcommands.
class CommandDefinition {
public:
    explicit CommandDefinition(CLI::App& app) : app_(app) {}

    // The command's own parser: add its arguments and options here.
    CLI::App& App() const { return app_; }

    // The command runs `action` (a command without subcommands).
    void Runs(Action action);

    // A subcommand with its own arguments, options and --help, running `action`. A command
    // with subcommands needs one of them.
    CLI::App& AddSubcommand(const std::string& name, const std::string& description, Action action);

    // The action of the command or of one of its subcommands; null for neither.
    const Action* ActionOf(const CLI::App& app) const;

private:
    CLI::App& app_;
    std::vector<std::pair<const CLI::App*, Action>> actions_;
};

using DefineFunction = void (*)(CommandDefinition& command);

struct CommandInfo {
    std::string name;
    std::string summary;  // what the command does, one line for the list of commands
    DefineFunction define;
};

class CommandRegistration {
public:
    explicit CommandRegistration(CommandInfo info);
};

// The registered commands, sorted by name.
const std::vector<CommandInfo>& RegisteredCommands();

// --app-folder DIR: the folder of the program's own files in place of the executable's.
CLI::Option* AddAppFolderOption(CLI::App& app, std::string& folder);

// The checks below read as words in the help: each option names its value with a placeholder
// of its own (->type_name("COUNT")), and their messages say what the value should have been.

// A whole number from min to max: "'2x' is not a number" or "0 is not from 1 to 1000000", each
// with what to give instead.
CLI::Validator WholeNumber(std::uint64_t min, std::uint64_t max);

// One of the words: "'dictonary' is not one of list|dictionary|both".
CLI::Validator OneOf(std::vector<std::string> words);

// CLI11's check without its label in the help, where the placeholder already says it
// ("--input DIR" rather than "--input DIR:DIR").
inline CLI::Validator WithoutLabel(CLI::Validator validator) {
    validator.description("");
    return validator;
}

// A file or folder named on the command line that is not there is a usage error (exit 2), as
// CLI11's checks make it: these throw CLI::ValidationError naming the argument. One that is
// there but cannot be read is a failure (exit 1) when the command reads it.
void RequireExistingFile(const std::string& argument, const std::string& path);
void RequireExistingFolder(const std::string& argument, const std::string& path);
void RequireExistingPath(const std::string& argument, const std::string& path);

// The commands that show how they are used: "Example:" (or "Examples:") and one command line
// a line, after what the help already says below the options.
void AddExamples(CLI::App& app, const std::vector<std::string>& commandLines);

// The folders of the program's own files: the given one (made absolute) for everything, else
// those of this copy, portable or installed (an installed copy's user folder is made and given
// the shipped word lists on first use). Throws when the user's folder cannot be made.
AppFolders AppFoldersFor(const std::string& forcedFolder);

}  // namespace pf::cli
