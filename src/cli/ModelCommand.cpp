/*
 * Collects the model subcommands in one shared list and defines them all on the parser of the
 * model command. Registrations fill the list, kept sorted by name, and DefineModel walks it, so a
 * subcommand registered after that walk is not defined.
 */
#include "cli/ModelCommand.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pf::cli {

namespace {

struct ModelSubcommand {
    std::string name;
    DefineModelSubcommand define;
};

// A static inside the function is built at the first call, so a registration in another file can
// use the list whichever file's statics are initialized first.
std::vector<ModelSubcommand>& Subcommands() {
    static std::vector<ModelSubcommand> subcommands;
    return subcommands;
}

void DefineModel(CommandDefinition& command) {
    for (const ModelSubcommand& subcommand : Subcommands()) {
        subcommand.define(command);
    }
    command.App().footer(
        "Models are kept in the Hugging Face cache ($HF_HUB_CACHE, else $HF_HOME/hub, else "
        "~/.cache/huggingface/hub) and shared with the hub's own tools.");
    AddExamples(command.App(), {"parafold-cli model list"});
}

const CommandRegistration registration{{
    "model",
    "downloads, lists and uses the language models of the Hugging Face hub",
    &DefineModel,
}};

}  // namespace

ModelSubcommandRegistration::ModelSubcommandRegistration(std::string name,
                                                         DefineModelSubcommand define) {
    auto& subcommands = Subcommands();
    subcommands.push_back({std::move(name), define});
    // Sorting at each insertion makes the order independent of initialization order: "list" then
    // "download" still gives download, list.
    std::sort(subcommands.begin(), subcommands.end(),
              [](const ModelSubcommand& a, const ModelSubcommand& b) { return a.name < b.name; });
}

}  // namespace pf::cli
