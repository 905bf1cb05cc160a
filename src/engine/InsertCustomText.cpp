#include "engine/InsertCustomText.h"

#include <filesystem>

#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "engine/OutputPath.h"

namespace pf {

namespace {

using Items = std::vector<std::string>;

void InsertAt(Items& items, std::size_t position, const std::string& text) {
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(position), text);
}

void InsertBlocks(Items& items, const JobSettings& settings) {
    std::vector<const std::string*> blocks;
    for (const std::string& block : settings.TB) {
        if (!IsBlankText(block)) {
            blocks.push_back(&block);
        }
    }
    if (blocks.empty()) {
        return;
    }
    // The blocks cut the list into blocks + 1 runs of `run` items, the rest going to the last.
    const std::size_t run = items.size() / (blocks.size() + 1);
    if (run == 0) {
        return;
    }
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        InsertAt(items, (k + 1) * run + k, *blocks[k]);
    }
}

}  // namespace

Items InsertTexts(Items items, const JobSettings& settings) {
    if (settings.InsertHeader) {
        InsertAt(items, settings.PlaceHeader && !items.empty() ? 1 : 0, settings.Header);
    }
    if (settings.InsertMiddle) {
        InsertAt(items, items.size() / 2, settings.Middle);
    }
    if (settings.InsertFooter) {
        items.push_back(settings.Footer);
    }
    InsertBlocks(items, settings);
    return items;
}

void InsertCustomText(const JobSettings& settings, const std::string& articlePath,
                      RunContext& context) {
    if (!FileExists(articlePath)) {
        return;
    }
    Items lines = ReadTextLines(articlePath);
    if (lines.empty()) {
        return;
    }
    const std::string name = FileNameOf(articlePath);
    const struct {
        bool chosen;
        const char* what;
    } logged[] = {
        {settings.InsertHeader, "Header"},
        {settings.InsertMiddle, "Middle"},
        {settings.InsertFooter, "Footer"},
    };
    for (const auto& text : logged) {
        if (text.chosen) {
            context.AddLogLine(std::string(": Inserting ") + text.what + " in " + name);
            context.ServiceUserInterface();
        }
    }
    WriteTextLines(OutputFilePath(settings.OutputFolder, name),
                   InsertTexts(std::move(lines), settings));
}

}  // namespace pf
