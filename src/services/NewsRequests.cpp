#include "services/NewsRequests.h"

namespace pf {

// Codes are compared exactly, including case. An unknown code gives an empty base, from which
// NewsScriptUrl builds just "/" and the script name.
std::string NewsBaseURLFor(const BrandingInfo& branding, std::string_view productTypeCode) {
    if (productTypeCode == "BM") {
        return branding.MasterNewsBaseURL;
    }
    if (productTypeCode == "BP") {
        return branding.PlatinumNewsBaseURL;
    }
    if (productTypeCode == "BG") {
        return branding.GoldNewsBaseURL;
    }
    return {};
}

// The branding values are held as the requester's own copy, but client and messages are references
// that must outlive it.
NewsRequester::NewsRequester(BrandingInfo branding, HttpClient& client, UserMessages& messages)
    : branding_(std::move(branding)), client_(client), messages_(messages) {}

NewsRequester::Reply NewsRequester::Send(NewsRequestKind kind, const std::string& publisherId,
                                         const std::string& branderCode,
                                         const std::string& productTypeCode,
                                         const std::string& newsId, const HttpCancelFlag* cancel,
                                         bool* cancelled) {
    const char* script = kind == NewsRequestKind::Details ? kNewsDetailsScript : kNewsListScript;
    const std::string url = NewsScriptUrl(NewsBaseURLFor(branding_, productTypeCode), script);
    const HttpResult result = client_.PostMultipart(
        url, NewsRequestFields(kind, publisherId, branderCode, productTypeCode, newsId), cancel);

    Reply reply;
    if (cancelled != nullptr) {
        *cancelled = result.cancelled();
    }
    if (result.cancelled()) {
        reply.cancelled = true;
        return reply;
    }
    // Every failure of the request itself is the empty reply.
    if (result.ok()) {
        reply.text = NewsReplyFromBody(result.body);
    }
    reply.success = IsNewsSuccessReply(reply.text);
    if (!reply.success) {
        if (const auto message = NewsFailureMessage(kind, reply.text)) {
            messages_.Warning(*message);
        }
    }
    return reply;
}

bool NewsRequester::RequestNewsList(const std::string& publisherId, const std::string& branderCode,
                                    const std::string& productTypeCode, NewsList& newsList,
                                    const HttpCancelFlag* cancel, bool* cancelled) {
    const Reply reply = Send(NewsRequestKind::List, publisherId, branderCode, productTypeCode, {},
                             cancel, cancelled);
    if (!reply.success) {
        return false;
    }
    for (auto& record : NewsRecordsFromReply(reply.text)) {
        newsList.push_back(std::move(record));
    }
    return true;
}

bool NewsRequester::RequestLatestNews(const std::string& publisherId,
                                      const std::string& branderCode,
                                      const std::string& productTypeCode, std::string& newsId,
                                      std::string& title, const HttpCancelFlag* cancel,
                                      bool* cancelled) {
    newsId.clear();
    title.clear();
    const Reply reply = Send(NewsRequestKind::Latest, publisherId, branderCode, productTypeCode, {},
                             cancel, cancelled);
    if (!reply.success) {
        return false;
    }
    LatestNews latest = LatestNewsFromReply(reply.text);
    newsId = std::move(latest.id);
    title = std::move(latest.title);
    return true;
}

bool NewsRequester::RequestNewsDetails(const std::string& publisherId,
                                       const std::string& branderCode,
                                       const std::string& productTypeCode,
                                       const std::string& newsId, std::string& text,
                                       const HttpCancelFlag* cancel, bool* cancelled) {
    text.clear();
    const Reply reply = Send(NewsRequestKind::Details, publisherId, branderCode, productTypeCode,
                             newsId, cancel, cancelled);
    if (!reply.success) {
        return false;
    }
    text = NewsTextFromReply(reply.text);
    return true;
}

}  // namespace pf
