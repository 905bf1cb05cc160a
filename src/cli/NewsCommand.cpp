// parafold-cli news: asks the publisher's news service what the program would ask, so a
// publisher can check the service behind a branding file.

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
    bool Question(const std::string& text) override {
        err_ << text << "\n";
        return false;
    }
    void Error(const std::string& text) override { err_ << text << "\n"; }

private:
    std::ostream& err_;
};

void ExpectNoMore(const std::vector<std::string>& args, std::size_t count) {
    if (args.size() > count) {
        throw UsageError{"unexpected argument " + args[count]};
    }
}

int RunNews(CommandContext& context) {
    std::vector<std::string> args = context.args;
    const std::filesystem::path appFolder = TakeAppFolder(args);
    if (args.empty()) {
        throw UsageError{"name what to ask: list, latest or show ID"};
    }
    for (const auto& arg : args) {
        if (arg.rfind("--", 0) == 0) {
            throw UsageError{"unknown option " + arg};
        }
    }
    const std::string action = args[0];
    if (action == "list" || action == "latest") {
        ExpectNoMore(args, 1);
    } else if (action == "show") {
        if (args.size() < 2) {
            throw UsageError{"show needs the news id"};
        }
        ExpectNoMore(args, 2);
    } else {
        throw UsageError{"unknown action " + action + " (list, latest or show ID)"};
    }

    const BrandingInfo branding = LoadBranding(appFolder).Info;
    const auto row = PickNewsRow(branding);
    if (!row) {
        context.err << "parafold-cli news: the branding in \"" << appFolder.string()
                    << "\" names no news service (a brander type Master, Platinum or Gold with its "
                       "publisher id); no request was made\n";
        return kExitFailure;
    }

    HttpClient client;
    StreamMessages messages(context.err);
    NewsRequester requester(branding, client, messages);
    bool success = false;
    if (action == "list") {
        NewsList records;
        success = requester.RequestNewsList(row->PublID, branding.BranderCode, row->ProductTypeCode,
                                            records);
        for (const auto& record : records) {
            context.out << record << "\n";
        }
    } else if (action == "latest") {
        std::string id;
        std::string title;
        success = requester.RequestLatestNews(row->PublID, branding.BranderCode,
                                              row->ProductTypeCode, id, title);
        if (success && !(id.empty() && title.empty())) {
            context.out << id << "\t" << title << "\n";
        }
    } else {
        std::string text;
        success = requester.RequestNewsDetails(row->PublID, branding.BranderCode,
                                               row->ProductTypeCode, args[1], text);
        if (success) {
            context.out << text;
            if (!text.empty() && text.back() != '\n') {
                context.out << "\n";
            }
        }
    }
    return success ? kExitOk : kExitFailure;
}

const CommandRegistration registration{{
    "news",
    "news list|latest|show ID [--app-folder DIR]",
    "ask the news service of the branding file for its news list, latest item or one item's text",
    &RunNews,
}};

}  // namespace

}  // namespace pf::cli
