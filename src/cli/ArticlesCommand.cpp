// parafold-cli articles: the source article list that choosing a folder as the input folder
// gives, as JSON.

#include <ostream>
#include <system_error>

#include "cli/Command.h"
#include "cli/Json.h"
#include "engine/ArticleScan.h"

namespace pf::cli {

namespace {

class RowCollector : public ScanObserver {
public:
    explicit RowCollector(JsonWriter& json) : json_(json) {}
    void AddRow(SourceArticle row) override {
        json_.BeginObject();
        json_.Field("FileName", row.FileName);
        json_.Field("FirstLine", row.FirstLine);
        json_.Field("FullPath", row.FullPath);
        json_.EndObject();
    }
    void ServiceUserInterface() override {}

private:
    JsonWriter& json_;
};

int RunArticles(CommandContext& context) {
    std::vector<std::string> args = context.args;
    for (const std::string& arg : args) {
        if (arg.rfind("--", 0) == 0) {
            throw UsageError{"unknown option " + arg};
        }
    }
    if (args.size() != 1) {
        throw UsageError{"articles needs one folder"};
    }
    const std::string& folder = args[0];
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        context.err << "parafold-cli articles: \"" << folder << "\" is not an existing folder\n";
        return kExitUsage;
    }
    JsonWriter json;
    json.BeginArray();
    RowCollector rows(json);
    ScanArticleFolder(folder, rows);  // a file that cannot be read throws FileError: exit 1
    json.EndArray();
    context.out << json.str() << "\n";
    return kExitOk;
}

const CommandRegistration registration{{
    "articles",
    "articles FOLDER",
    "lists the .txt files found in the folder and its subfolders, in the order of the source "
    "article list, as JSON",
    RunArticles,
}};

}  // namespace

}  // namespace pf::cli
