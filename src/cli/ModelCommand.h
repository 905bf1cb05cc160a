#pragma once

// "parafold-cli model": the language model's subcommands (download, list, fill). Each is defined
// in a file of its own, which registers it here as a command registers itself:
//
//     void DefineList(CommandDefinition& model) {
//         CLI::App& list = model.AddSubcommand("list", "lists ...", [](CommandContext& c) {...});
//         list.add_option(...);
//     }
//     const ModelSubcommandRegistration registration{"list", &DefineList};

#include <string>

#include "cli/Command.h"

namespace pf::cli {

// Adds one subcommand to the model command: calls model.AddSubcommand once.
using DefineModelSubcommand = void (*)(CommandDefinition& model);

class ModelSubcommandRegistration {
public:
    ModelSubcommandRegistration(std::string name, DefineModelSubcommand define);
};

}  // namespace pf::cli
