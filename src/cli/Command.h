#pragma once

// The commands of parafold-cli. Each command lives in its own source file and registers
// itself with a static CommandRegistration, so adding a command touches no other file.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace pf::cli {

// Exit codes shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct CommandContext {
    std::vector<std::string> args;  // the arguments after the command's name
    std::ostream& out;
    std::ostream& err;
};

using CommandFunction = int (*)(CommandContext& context);

struct CommandInfo {
    std::string name;
    std::string usage;    // one or more lines for --help, without the program's name
    std::string summary;  // what the command does, one line
    CommandFunction run;
};

class CommandRegistration {
public:
    explicit CommandRegistration(CommandInfo info);
};

const std::vector<CommandInfo>& RegisteredCommands();

// Pulls "--name VALUE" out of args; returns false (and leaves value alone) when absent.
// Throws UsageError when the option has no value.
bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value);

// Pulls a flag "--name" out of args.
bool TakeFlag(std::vector<std::string>& args, const std::string& name);

// The app folder: --app-folder DIR when given, else the executable's folder.
std::filesystem::path TakeAppFolder(std::vector<std::string>& args);

// Thrown for bad usage; main prints the message and the command's usage and exits 2.
struct UsageError {
    std::string message;
};

}  // namespace pf::cli
