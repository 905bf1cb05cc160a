#include "cli/Cli.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <memory>
#include <ostream>
#include <string_view>

#include "cli/Command.h"
#include "common/AppFolder.h"
#include "common/Version.h"

namespace pf::cli {

namespace {

constexpr const char* kProgramName = "parafold-cli";

// A static inside a function is created on first use, so registrations in other source files can
// add to it whatever the order in which their globals are initialized.
std::vector<CommandInfo>& Registry() {
    static std::vector<CommandInfo> commands;
    return commands;
}

// "parafold-cli brand show" for the show subcommand of brand.
std::string FullName(const CLI::App& app) {
    std::string name = app.get_name();
    // Walks up to the root and puts each parent's name in front.
    for (const CLI::App* parent = app.get_parent(); parent != nullptr;
         parent = parent->get_parent()) {
        name = parent->get_name() + " " + name;
    }
    return name;
}

// The command or subcommand the arguments reached, as far as they were parsed.
const CLI::App& Reached(const CLI::App& root) {
    const CLI::App* app = &root;
    // Without an argument, get_subcommands gives those that were parsed, at most one per level
    // here because exactly one is required.
    while (!app->get_subcommands().empty()) {
        app = app->get_subcommands().front();
    }
    return *app;
}

// The empty filter asks CLI11 for the defined subcommands, not the parsed ones.
std::string SubcommandNames(const CLI::App& app) {
    std::string names;
    for (const CLI::App* sub : app.get_subcommands({})) {
        names += (names.empty() ? "" : ", ") + sub->get_name();
    }
    return names;
}

// The help as a person reads it: an option shows the placeholder of its value ("--copies
// COUNT"), never CLI11's type and checks ("N:INT in [1 - 1000000]", "TEXT REQUIRED"); a
// required option says so in words; an argument is its name alone, the usage line telling
// whether it may be left out or repeated.
class PlaceholderFormatter : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override {
        if (!option->nonpositional() || option->get_type_size() == 0) {
            return {};
        }
        std::string opts = " " + option->get_type_name();
        if (option->get_required()) {
            opts += " (required)";
        }
        return opts;
    }
};

// A command takes its parent's formatter only when it is added: set it on every one.
void UseFormatter(CLI::App& app, const std::shared_ptr<CLI::Formatter>& formatter) {
    app.formatter(formatter);
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
        UseFormatter(*sub, formatter);
    }
}

// make_usage belongs to CLI::Formatter, not to its base class; with another kind of formatter the
// line is left out.
std::string UsageLine(const CLI::App& app) {
    const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(app.get_formatter());
    return formatter ? formatter->make_usage(&app, FullName(app)) : std::string();
}

class CommandLine {
public:
    CommandLine() {
        app_.set_version_flag("--version", std::string(kProgramName) + " " + kCurrentVersion);
        app_.require_subcommand(1, 1);
        commands_.reserve(RegisteredCommands().size());
        for (const CommandInfo& info : RegisteredCommands()) {
            CLI::App* command = app_.add_subcommand(info.name, info.summary);
            command->group("Commands");
            commands_.emplace_back(*command);
            info.define(commands_.back());
        }
        // Set after the commands are added, so that the commands keep CLI11's own wording.
        app_.footer(
            "Every command that uses the program's own files takes --app-folder DIR in place of "
            "the folder of the executable.\n"
            "Run 'parafold-cli COMMAND --help' for the arguments and options of a command.\n\n"
            "Exit status: 0 done, 1 failed (a file's content that does not load, a file that "
            "cannot be read or written, a server that fails), 2 a usage error (an unknown option, "
            "a value that is not one the option takes, a file or folder named that does not "
            "exist), 130 a run stopped with Ctrl-C.\n\n"
            "Example:\n  parafold-cli run --input articles --output out --swap 4:3 --keyword pets");
        auto formatter = std::make_shared<PlaceholderFormatter>();
        formatter->label("SUBCOMMAND", "COMMAND");
        formatter->label("Positionals", "Arguments");
        UseFormatter(app_, formatter);
    }

    // Takes its own copy of the arguments because it rewrites them: "help brand" becomes "brand
    // --help", and "help" alone becomes "--help". No arguments at all prints the help as an error.
    int Run(std::vector<std::string> args, CommandContext& context) {
        if (args.empty()) {
            context.err << app_.help();
            return kExitUsage;
        }
        if (args.front() == "help") {  // "help COMMAND" is "COMMAND --help"
            args.erase(args.begin());
            args.emplace_back("--help");
        }
        std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first
        try {
            // CallForHelp and CallForVersion derive from ParseError, so they must be caught first
            // or a request for help would count as wrong usage. The help printed is that of the
            // subcommand reached.
            app_.parse(args);
        } catch (const CLI::CallForHelp&) {
            context.out << app_.help();
            return kExitOk;
        } catch (const CLI::CallForVersion& version) {
            context.out << version.what() << "\n";
            return kExitOk;
        } catch (const CLI::ParseError& error) {
            return UsageFailure(Reached(app_), Describe(Reached(app_), error), context.err);
        }
        const CLI::App& chosen = Reached(app_);
        const Action* action = ActionOf(chosen);
        if (action == nullptr) {
            // CLI11 requires a subcommand wherever there are any, so this is a command defined
            // without an action: a fault of its definition, not of the arguments.
            context.err << FullName(chosen) << ": this command has nothing to run\n";
            return kExitFailure;
        }
        try {
            return (*action)(context);
        } catch (const CLI::ParseError& error) {  // a check an action makes of several values
            // Comes before std::exception, its base class, so that arguments refused by an action
            // give the usage line and kExitUsage, while other failures give kExitFailure.
            return UsageFailure(chosen, error.what(), context.err);
        } catch (const std::exception& error) {
            context.err << error.what() << "\n";
            return kExitFailure;
        }
    }

private:
    // The pointer leads into commands_, which does not change after construction.
    const Action* ActionOf(const CLI::App& app) const {
        for (const CommandDefinition& command : commands_) {
            if (const Action* action = command.ActionOf(app)) {
                return action;
            }
        }
        return nullptr;
    }

    // CLI11's message, except where a command with subcommands was not given a known one:
    // CLI11 would only say that a subcommand is required, or that the word was not expected.
    std::string Describe(const CLI::App& reached, const CLI::ParseError& error) const {
        // A command with an action was recognized, so the error concerns its own arguments and
        // CLI11's wording fits.
        if (ActionOf(reached) != nullptr) {
            return error.what();
        }
        const std::string kind = reached.get_parent() == nullptr ? "command" : "subcommand";
        const std::vector<std::string> left = reached.remaining();
        // Finds the first leftover that is not an option: "brand shw" gives "unknown subcommand
        // 'shw'; one of: encrypt, decrypt, show, set".
        const auto word = std::find_if(left.begin(), left.end(), [](const std::string& arg) {
            return arg.rfind('-', 0) != 0;
        });
        if (word != left.end()) {
            return "unknown " + kind + " '" + *word + "'; one of: " + SubcommandNames(reached);
        }
        // Only options are left over, so they are named instead of reporting a missing command.
        if (!left.empty()) {
            return CLI::ExtrasError(left).what();
        }
        if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
            return "missing " + kind + "; one of: " + SubcommandNames(reached);
        }
        return error.what();
    }

    static int UsageFailure(const CLI::App& app, const std::string& message, std::ostream& err) {
        const std::string name = FullName(app);
        err << name << ": " << message << "\n"
            << UsageLine(app) << "Run '" << name << " --help' for more information.\n";
        return kExitUsage;
    }

    CLI::App app_{
        "The command line of Parafold: runs the jobs of settings files, lists source articles, "
        "and checks a publisher's branding file, news service and update server.",
        kProgramName};
    std::vector<CommandDefinition> commands_;
};

}  // namespace

// For a command without subcommands: the action belongs to the command's own App.
void CommandDefinition::Runs(Action action) {
    actions_.emplace_back(&app_, std::move(action));
}

// Once called, the command needs exactly one subcommand. The parent gets no action here, which is
// how Describe tells that a subcommand is missing or unknown.
CLI::App& CommandDefinition::AddSubcommand(const std::string& name, const std::string& description,
                                           Action action) {
    app_.require_subcommand(1, 1);
    CLI::App* sub = app_.add_subcommand(name, description);
    actions_.emplace_back(sub, std::move(action));
    return *sub;
}

const Action* CommandDefinition::ActionOf(const CLI::App& app) const {
    for (const auto& [owner, action] : actions_) {
        if (owner == &app) {
            return &action;
        }
    }
    return nullptr;
}

// Sorting after each addition keeps help and error lists in name order, independent of
// initialization order.
CommandRegistration::CommandRegistration(CommandInfo info) {
    auto& commands = Registry();
    commands.push_back(std::move(info));
    std::sort(commands.begin(), commands.end(),
              [](const CommandInfo& a, const CommandInfo& b) { return a.name < b.name; });
}

const std::vector<CommandInfo>& RegisteredCommands() {
    return Registry();
}

CLI::Validator WholeNumber(std::uint64_t min, std::uint64_t max) {
    return CLI::Validator(
        [min, max](std::string& value) -> std::string {
            const std::string wanted =
                "give a whole number from " + std::to_string(min) + " to " + std::to_string(max);
            const bool negative = !value.empty() && value.front() == '-';
            const std::string_view digits = std::string_view(value).substr(negative ? 1 : 0);
            std::uint64_t number = 0;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), number);
            if (digits.empty() || end != digits.data() + digits.size() ||
                (error != std::errc() && error != std::errc::result_out_of_range)) {
                return "'" + value + "' is not a number; " + wanted;
            }
            if (negative || error != std::errc() || number < min || number > max) {
                return value + " is out of range; " + wanted;
            }
            return {};
        },
        "");
}

CLI::Validator OneOf(std::vector<std::string> words) {
    std::string choices;
    for (const std::string& word : words) {
        choices += (choices.empty() ? "" : "|") + word;
    }
    return CLI::Validator(
        [words = std::move(words), choices](std::string& value) -> std::string {
            if (std::find(words.begin(), words.end(), value) != words.end()) {
                return {};
            }
            return "'" + value + "' is not one of " + choices;
        },
        "");
}

void RequireExistingFile(const std::string& argument, const std::string& path) {
    if (const std::string missing = CLI::ExistingFile(path); !missing.empty()) {
        throw CLI::ValidationError(argument, missing);
    }
}

void RequireExistingFolder(const std::string& argument, const std::string& path) {
    if (const std::string missing = CLI::ExistingDirectory(path); !missing.empty()) {
        throw CLI::ValidationError(argument, missing);
    }
}

void RequireExistingPath(const std::string& argument, const std::string& path) {
    if (const std::string missing = CLI::ExistingPath(path); !missing.empty()) {
        throw CLI::ValidationError(argument, missing);
    }
}

void AddExamples(CLI::App& app, const std::vector<std::string>& commandLines) {
    std::string text = app.get_footer();
    if (!text.empty()) {
        text += "\n\n";
    }
    text += commandLines.size() == 1 ? "Example:" : "Examples:";
    for (const std::string& line : commandLines) {
        text += "\n  " + line;
    }
    app.footer(text);
}

// The string must outlive parsing. It stays empty when the option is absent, so an explicit empty
// value is refused and the two cases cannot be confused.
CLI::Option* AddAppFolderOption(CLI::App& app, std::string& folder) {
    return app
        .add_option("--app-folder", folder,
                    "the folder of the program's own files, in place of the executable's")
        ->type_name("DIR")
        ->check(CLI::Validator(
            [](const std::string& value) {
                return value.empty() ? std::string("the folder must not be empty") : std::string();
            },
            ""));
}

// The user folder is prepared only for an installed copy, before a command reads or writes there.
AppFolders AppFoldersFor(const std::string& forcedFolder) {
    AppFolders folders = ResolveAppFolders(std::filesystem::path(forcedFolder));
    if (folders.Installed) {
        PrepareUserFolder(folders);
    }
    return folders;
}

// Each call builds a fresh parser, so nothing parsed in one call reaches the next. Output goes
// only to the streams given, which lets a caller capture it.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine commandLine;
    CommandContext context{out, err};
    return commandLine.Run(args, context);
}

}  // namespace pf::cli
