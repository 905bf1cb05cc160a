#pragma once

// The three requests to the publisher's news service. They block their thread until the reply
// is in. The list and text requests show the
// service's error messages as warnings; the latest-news request never shows anything. A
// request cancelled because a window closed shows nothing either.

#include <optional>
#include <string>
#include <string_view>

#include "branding/BrandingInfo.h"
#include "common/UserMessages.h"
#include "services/HttpClient.h"
#include "services/NewsProtocol.h"

namespace pf {

// The news base URL of a product type code ("BM", "BP", "BG"); empty for any other code.
std::string NewsBaseURLFor(const BrandingInfo& branding, std::string_view productTypeCode);

class NewsRequester {
public:
    // branding: the values read at start-up; the requests look up their base URL there.
    NewsRequester(BrandingInfo branding, HttpClient& client, UserMessages& messages);

    // Each request sets *cancelled, when given, to whether it was cancelled (it then showed
    // nothing). Per call: the requests of several threads share one requester.

    // True for a success reply; its records are appended to newsList, which otherwise keeps
    // what it held.
    bool RequestNewsList(const std::string& publisherId, const std::string& branderCode,
                         const std::string& productTypeCode, NewsList& newsList,
                         const HttpCancelFlag* cancel = nullptr, bool* cancelled = nullptr);

    // True for a success reply; newsId and title are the latest item's, both empty when the
    // service has no news item (and after any failure).
    bool RequestLatestNews(const std::string& publisherId, const std::string& branderCode,
                           const std::string& productTypeCode, std::string& newsId,
                           std::string& title, const HttpCancelFlag* cancel = nullptr,
                           bool* cancelled = nullptr);

    // True for a success reply; text is the item's decoded text, empty after a failure.
    bool RequestNewsDetails(const std::string& publisherId, const std::string& branderCode,
                            const std::string& productTypeCode, const std::string& newsId,
                            std::string& text, const HttpCancelFlag* cancel = nullptr,
                            bool* cancelled = nullptr);

    const BrandingInfo& branding() const { return branding_; }

    // The brander-type row that applies, or none: then no news request is made at all.
    std::optional<NewsRow> Row() const { return PickNewsRow(branding_); }

private:
    struct Reply {
        bool cancelled = false;
        bool success = false;
        std::string text;
    };
    Reply Send(NewsRequestKind kind, const std::string& publisherId, const std::string& branderCode,
               const std::string& productTypeCode, const std::string& newsId,
               const HttpCancelFlag* cancel, bool* cancelled);

    BrandingInfo branding_;
    HttpClient& client_;
    UserMessages& messages_;
};

}  // namespace pf
