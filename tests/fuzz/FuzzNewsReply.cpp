/*
 * Turns arbitrary bytes into a news reply and passes it through the functions that read one. Some
 * results are checked with Require; the others are dropped, since there the point is that the call
 * returns normally.
 */
#include <string>
#include <string_view>

#include "FuzzTargets.h"
#include "services/NewsProtocol.h"

namespace pf::fuzz {

int FuzzNewsReply(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const std::string reply = NewsReplyFromBody(body);
    // The casts matter: where char is signed, a byte from 0x80 up would be negative and wrongly
    // count as a blank.
    Require(reply.empty() || (static_cast<unsigned char>(reply.front()) > 32 &&
                              static_cast<unsigned char>(reply.back()) > 32),
            "a reply has no blanks at its ends");

    for (const auto kind :
         {NewsRequestKind::List, NewsRequestKind::Latest, NewsRequestKind::Details}) {
        NewsFailureMessage(kind, reply);
    }
    Require(!NewsFailureMessage(NewsRequestKind::Latest, reply).has_value(),
            "the latest-news request shows no message");
    // Record parsing is tried on success replies only, so other replies end here.
    if (!IsNewsSuccessReply(reply)) {
        return 0;
    }
    for (const auto& record : NewsRecordsFromReply(reply)) {
        Require(!record.empty() && record != "OK", "no empty record and no bare OK");
        Require(record.find(kNewsRecordSeparator) == std::string::npos,
                "a record holds no separator");
        const NewsRecordFields fields = SplitNewsRecord(record);
        NewsIdNumber(fields.id);
    }
    const LatestNews latest = LatestNewsFromReply(reply);
    NewsIdNumber(latest.id);
    NewsTextFromReply(reply);
    RemoveNewsOkMarkers(reply);
    return 0;
}

}  // namespace pf::fuzz
