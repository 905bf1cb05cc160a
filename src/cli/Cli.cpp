#include "cli/Cli.h"

#include <algorithm>
#include <exception>
#include <ostream>

#include "cli/Command.h"
#include "common/AppFolder.h"
#include "common/Version.h"

namespace pf::cli {

namespace {

std::vector<CommandInfo>& Registry() {
    static std::vector<CommandInfo> commands;
    return commands;
}

void PrintHelp(std::ostream& out) {
    out << "Usage: parafold-cli COMMAND [ARGS...]\n"
           "       parafold-cli --help | --version\n\n"
           "Commands:\n";
    for (const auto& command : RegisteredCommands()) {
        out << "  " << command.usage << "\n      " << command.summary << "\n";
    }
    out << "\nEvery command that uses the program's own files takes --app-folder DIR in place "
           "of the folder of the executable.\n";
}

}  // namespace

CommandRegistration::CommandRegistration(CommandInfo info) {
    auto& commands = Registry();
    commands.push_back(std::move(info));
    std::sort(commands.begin(), commands.end(),
              [](const CommandInfo& a, const CommandInfo& b) { return a.name < b.name; });
}

const std::vector<CommandInfo>& RegisteredCommands() {
    return Registry();
}

bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it == name) {
            if (it + 1 == args.end()) {
                throw UsageError{"option " + name + " needs a value"};
            }
            value = *(it + 1);
            args.erase(it, it + 2);
            return true;
        }
    }
    return false;
}

bool TakeFlag(std::vector<std::string>& args, const std::string& name) {
    const auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end()) {
        return false;
    }
    args.erase(it);
    return true;
}

std::filesystem::path TakeAppFolder(std::vector<std::string>& args) {
    std::string folder;
    if (TakeOption(args, "--app-folder", folder)) {
        return std::filesystem::absolute(folder);
    }
    return ExecutableFolder();
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        PrintHelp(err);
        return kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(out);
        return kExitOk;
    }
    if (args[0] == "--version") {
        out << "parafold-cli " << kCurrentVersion << "\n";
        return kExitOk;
    }
    const auto& commands = RegisteredCommands();
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const CommandInfo& c) { return c.name == args[0]; });
    if (command == commands.end()) {
        err << "parafold-cli: unknown command '" << args[0] << "' (see parafold-cli --help)\n";
        return kExitUsage;
    }
    CommandContext context{{args.begin() + 1, args.end()}, out, err};
    try {
        return command->run(context);
    } catch (const UsageError& usage) {
        err << "parafold-cli " << command->name << ": " << usage.message << "\n"
            << "Usage: parafold-cli " << command->usage << "\n";
        return kExitUsage;
    } catch (const std::exception& error) {
        err << error.what() << "\n";
        return kExitFailure;
    }
}

}  // namespace pf::cli
