// parafold-cli news: asks the publisher's news service what the program would ask, so a
// publisher can check the service behind a branding file.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "branding/Branding.h"
#include "cli/Command.h"
#include "common/UserMessages.h"
#include "services/HttpClient.h"
#include "services/NewsRequests.h"

namespace pf::cli {

namespace {

// The service's messages go to stderr; nothing here asks a question.
class StreamMessages : public UserMessages {
public:
    explicit StreamMessages(std::ostream& err) : err_(err) {}
    void Warning(const std::string& text) override { err_ << text << "\n"; }
    void Information(const std::string& text) override { err_ << text << "\n"; }
    // The text is still shown, but the answer is a fixed no, so a request can never wait for
    // input.
    bool Question(const std::string& text) override {
        err_ << text << "\n";
        return false;
    }
    void Error(const std::string& text) override { err_ << text << "\n"; }

private:
    std::ostream& err_;
};

enum class NewsQuestion { List, Latest, Show };

// Results go to context.out and messages to context.err, so output that is piped on holds news
// data only. A branding without a news row and a failed request both give kExitFailure; newsId is
// read for Show alone.
int AskNews(const AppFolders& folders, NewsQuestion question, const std::string& newsId,
            CommandContext& context) {
    const BrandingInfo branding = LoadBranding(folders).Info;
    const auto row = PickNewsRow(branding);
    if (!row) {
        context.err << "parafold-cli news: the branding file \""
                    << folders.Find(kBrandingFileName).string()
                    << "\" names no news service (a brander type Master, Platinum or Gold with its "
                       "publisher id); no request was made\n";
        return kExitFailure;
    }

    HttpClient client;
    StreamMessages messages(context.err);
    // Declared after the client and the messages it is given, so it is destroyed before them.
    NewsRequester requester(branding, client, messages);
    bool success = false;
    if (question == NewsQuestion::List) {
        NewsList records;
        success = requester.RequestNewsList(row->PublID, branding.BranderCode, row->ProductTypeCode,
                                            records);
        // Not guarded by success: records filled in before a request failed are still printed, and
        // the exit code alone tells that the list may be incomplete.
        for (const auto& record : records) {
            context.out << record << "\n";
        }
    } else if (question == NewsQuestion::Latest) {
        std::string id;
        std::string title;
        success = requester.RequestLatestNews(row->PublID, branding.BranderCode,
                                              row->ProductTypeCode, id, title);
        // A successful request with both fields empty prints nothing and still exits with kExitOk,
        // so a script sees empty output rather than a line holding a lone tab. If just one field
        // is empty, the line is printed and the tab keeps the two apart.
        if (success && !(id.empty() && title.empty())) {
            context.out << id << "\t" << title << "\n";
        }
    } else {
        std::string text;
        success = requester.RequestNewsDetails(row->PublID, branding.BranderCode,
                                               row->ProductTypeCode, newsId, text);
        if (success) {
            context.out << text;
            // Ends the text with a line break without doubling one: "abc" gains it, "abc\n" stays
            // as it is, and an empty text prints nothing at all.
            if (!text.empty() && text.back() != '\n') {
                context.out << "\n";
            }
        }
    }
    return success ? kExitOk : kExitFailure;
}

void DefineNews(CommandDefinition& command) {
    struct Options {
        std::string appFolder;
        std::string newsId;
    };
    auto options = std::make_shared<Options>();
    const auto ask = [options](NewsQuestion question) {
        return [options, question](CommandContext& context) {
            return AskNews(AppFoldersFor(options->appFolder), question, options->newsId, context);
        };
    };
    // Taken before the subcommand as well as after it.
    AddAppFolderOption(command.App(), options->appFolder);
    CLI::App& list = command.AddSubcommand("list", "prints the news list, one raw record a line",
                                           ask(NewsQuestion::List));
    AddAppFolderOption(list, options->appFolder);
    AddExamples(list, {"parafold-cli news list"});
    CLI::App& latest = command.AddSubcommand(
        "latest", "prints the id and title of the latest news item", ask(NewsQuestion::Latest));
    AddAppFolderOption(latest, options->appFolder);
    AddExamples(latest, {"parafold-cli news latest"});
    CLI::App& show =
        command.AddSubcommand("show", "prints the text of one news item", ask(NewsQuestion::Show));
    show.add_option("ID", options->newsId, "the news item's id")->required();
    AddAppFolderOption(show, options->appFolder);
    AddExamples(show, {"parafold-cli news show 57"});
    AddExamples(command.App(), {"parafold-cli news latest", "parafold-cli news show 57"});
}

const CommandRegistration registration{{
    "news",
    "asks the news service of the branding file for its news list, latest item or one item's "
    "text",
    &DefineNews,
}};

}  // namespace

}  // namespace pf::cli
