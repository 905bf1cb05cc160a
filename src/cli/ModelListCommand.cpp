// "parafold-cli model list": the models in the Hugging Face cache, their sizes, and which of
// them can be used.

#include <algorithm>
#include <ostream>
#include <string>

#include "cli/ModelCommand.h"
#include "model/HubCache.h"
#include "model/TransferText.h"

namespace pf::cli {

namespace {

int ListModels(CommandContext& context) {
    const std::filesystem::path cache = DefaultHubCacheFolder();
    const auto models = ListCachedModels(cache);
    if (models.empty()) {
        context.out << "No models in " << cache.string()
                    << ". Download one with: parafold-cli model download NAME\n";
        return kExitOk;
    }
    context.out << "Models in " << cache.string() << ":\n";
    std::size_t nameWidth = 0;
    for (const CachedModel& model : models) {
        nameWidth = std::max(nameWidth, model.name.size());
    }
    for (const CachedModel& model : models) {
        const std::string size = ByteCountText(model.bytes);
        context.out << "  " << model.name << std::string(nameWidth - model.name.size() + 2, ' ')
                    << std::string(size.size() < 8 ? 8 - size.size() : 0, ' ') << size << "  "
                    << (model.snapshot
                            ? "complete"
                            : "incomplete: run parafold-cli model download " + model.name)
                    << "\n";
    }
    return kExitOk;
}

void DefineList(CommandDefinition& model) {
    CLI::App& list = model.AddSubcommand(
        "list", "lists the models in the Hugging Face cache, their sizes and which are complete",
        &ListModels);
    list.footer(
        "A model is complete when its configuration, weights and tokenizer are all there; one\n"
        "downloaded by any of the hub's tools counts. Example:\n"
        "  parafold-cli model list\n"
        "  HF_HUB_CACHE=/data/models parafold-cli model list");
}

const ModelSubcommandRegistration registration{"list", &DefineList};

}  // namespace

}  // namespace pf::cli
