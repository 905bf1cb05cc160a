// parafold-cli articles: the source article list that choosing a folder as the input folder
// gives, as JSON.

#include <memory>
#include <ostream>
#include <system_error>

#include "cli/Command.h"
#include "cli/JsonText.h"
#include "engine/ArticleScan.h"

namespace pf::cli {

namespace {

// Turns each article the scan reports into a JSON object at once. It holds a reference to the
// array, which must outlive it.
class RowCollector : public ScanObserver {
public:
    explicit RowCollector(Json& rows) : rows_(rows) {}
    void AddRow(SourceArticle row) override {
        Json json = Json::object();
        json["FileName"] = JsonText(row.FileName);
        json["FirstLine"] = JsonText(row.FirstLine);
        json["FullPath"] = JsonText(row.FullPath);
        rows_.push_back(std::move(json));
    }
    void ServiceUserInterface() override {}

private:
    Json& rows_;
};

// The array is printed only after the whole scan, so a scan that throws leaves standard output
// empty. A folder without articles prints an empty array and succeeds.
int ListArticles(const std::string& folder, CommandContext& context) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        context.err << "parafold-cli articles: \"" << folder << "\" is not an existing folder\n";
        return kExitUsage;
    }
    Json rows = Json::array();
    RowCollector collector(rows);
    ScanArticleFolder(folder, collector);  // a file that cannot be read throws FileError: exit 1
    context.out << JsonLine(rows) << "\n";
    return kExitOk;
}

void DefineArticles(CommandDefinition& command) {
    auto folder = std::make_shared<std::string>();
    command.App().add_option("FOLDER", *folder, "the folder to scan")->required();
    AddExamples(command.App(), {"parafold-cli articles ~/articles"});
    command.Runs([folder](CommandContext& context) { return ListArticles(*folder, context); });
}

// Its constructor enters the command in the registry during static initialization.
const CommandRegistration registration{{
    "articles",
    "lists the .txt files found in a folder and its subfolders, in the order of the source "
    "article list, as JSON",
    &DefineArticles,
}};

}  // namespace

}  // namespace pf::cli
