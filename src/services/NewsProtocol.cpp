#include "services/NewsProtocol.h"

#include <algorithm>
#include <charconv>

#include "common/StringUtils.h"

namespace pf {

std::string NewsScriptUrl(std::string_view baseUrl, std::string_view script) {
    std::string url(baseUrl);
    if (url.empty() || url.back() != '/') {
        url.push_back('/');
    }
    url.append(script);
    return url;
}

std::vector<FormField> NewsRequestFields(NewsRequestKind kind, const std::string& publisherId,
                                         const std::string& branderCode,
                                         const std::string& productTypeCode,
                                         const std::string& newsId) {
    std::vector<FormField> fields{
        {"memusername", publisherId},
        {"prodcode", branderCode},
        {"prodtype", productTypeCode},
    };
    // One field depends on the kind, between three common fields before it and two after it. List
    // and Latest differ in the value of the same field, while Details sends the id in its place.
    switch (kind) {
        case NewsRequestKind::List:
            fields.push_back({"conttype", "all"});
            break;
        case NewsRequestKind::Latest:
            fields.push_back({"conttype", "lastcode"});
            break;
        case NewsRequestKind::Details:
            fields.push_back({"newsid", newsId});
            break;
    }
    fields.push_back({"newstarget", "UA"});
    fields.push_back({"something", ""});
    return fields;
}

std::string NewsReplyFromBody(std::string_view body) {
    // Codes 0 to 32 are removed here; TrimBlanks removes exactly those.
    return TrimBlanks(body);
}

bool IsNewsSuccessReply(std::string_view reply) {
    // This is a substring test, so it takes the marked form and a bare "OK" alike, wherever they
    // stand in the reply.
    return reply.find("OK") != std::string_view::npos;
}

std::optional<std::string> NewsFailureMessage(NewsRequestKind kind, std::string_view reply) {
    if (kind == NewsRequestKind::Latest || IsNewsSuccessReply(reply)) {
        return std::nullopt;
    }
    // The requester also passes an empty reply when the request itself failed, so this message
    // covers both cases.
    if (reply.empty()) {
        return "There is a trouble accessing the news site. Contact your provider.";
    }
    if (reply == "CONNECTIONFAIL") {
        return "There is a trouble in the settings file on the news site.";
    }
    if (reply == "INVALIDUSER") {
        return "There is a trouble with the Publisher Id. Contact your provider.";
    }
    if (reply == "INVALIDPRODUCT") {
        return "There is a trouble with the product validation. Contact your provider.";
    }
    if (reply == "INVALIDNEWS" && kind == NewsRequestKind::Details) {
        return "There is a trouble with this news. Contact your provider.";
    }
    return std::nullopt;
}

std::string RemoveNewsOkMarkers(std::string_view reply) {
    // Only the full three-byte marker goes; a bare "OK" and a lone separator byte stay.
    return ReplaceAll(reply, kNewsOkMarker, "");
}

std::string ShortenedNewsField(std::string_view field) {
    if (field.size() <= kMaxNewsFieldBytes) {
        return std::string(field);
    }
    constexpr std::string_view kEllipsis = "...";
    std::size_t cut = kMaxNewsFieldBytes - kEllipsis.size();
    // Back to the first byte of a UTF-8 character (at most three continuation bytes).
    for (int back = 0;
         back < 3 && cut > 0 && (static_cast<unsigned char>(field[cut]) & 0xC0) == 0x80; ++back) {
        --cut;
    }
    return std::string(field.substr(0, cut)) + std::string(kEllipsis);
}

namespace {

// The record itself, or with each over-long field shortened.
std::string ShortenedNewsRecord(std::string record) {
    const auto fields = SplitByChar('^', record);
    const bool tooLong = std::any_of(fields.begin(), fields.end(), [](const std::string& field) {
        return field.size() > kMaxNewsFieldBytes;
    });
    if (!tooLong) {
        return record;
    }
    std::string shortened;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        shortened += (i == 0 ? "" : "^") + ShortenedNewsField(fields[i]);
    }
    return shortened;
}

}  // namespace

NewsList NewsRecordsFromReply(std::string_view reply) {
    NewsList records;
    for (auto& piece : SplitByChar(kNewsRecordSeparator, reply)) {
        if (!piece.empty() && piece != "OK") {
            records.push_back(ShortenedNewsRecord(std::move(piece)));
        }
    }
    return records;
}

LatestNews LatestNewsFromReply(std::string_view reply) {
    const std::string rest = RemoveNewsOkMarkers(reply);
    LatestNews latest;
    if (rest == "OK") {
        return latest;
    }
    const auto pieces = SplitByChar('^', rest);
    if (!pieces.empty()) {
        latest.id = ShortenedNewsField(pieces[0]);
    }
    if (pieces.size() > 1) {
        latest.title = ShortenedNewsField(pieces[1]);
    }
    return latest;
}

std::string NewsTextFromReply(std::string_view reply) {
    // Markers are removed before decoding, so bytes that the decoding produces cannot be mistaken
    // for one.
    return DecodeDollarHex(RemoveNewsOkMarkers(reply));
}

NewsRecordFields SplitNewsRecord(std::string_view record) {
    // Pieces are taken by position and those after the third are dropped, so a "^" inside a title
    // would shift the date.
    const auto pieces = SplitByChar('^', record);
    NewsRecordFields fields;
    if (!pieces.empty()) {
        fields.id = pieces[0];
    }
    if (pieces.size() > 1) {
        fields.title = pieces[1];
    }
    if (pieces.size() > 2) {
        fields.date = pieces[2];
    }
    return fields;
}

std::int32_t NewsIdNumber(std::string_view text) {
    // from_chars reads a minus sign but no plus, so one plus is removed by hand. The inner test
    // keeps "+-5" from then being read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            return 0;
        }
    }
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Trailing characters and overflow both give 0: "12a" stops before the end, and "2147483648"
    // is one above the 32-bit maximum.
    if (text.empty() || error != std::errc() || stop != end) {
        return 0;
    }
    return value;
}

}  // namespace pf
