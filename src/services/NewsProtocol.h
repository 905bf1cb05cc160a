#pragma once

// The news service's requests and replies, as pure functions: script URLs, form fields, how a
// reply is classified and read, and the message each error code gets.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/HttpClient.h"

namespace pf {

// The records of the last list request, each the raw text "id^title^date".
using NewsList = std::vector<std::string>;

// The three bytes 0xAF 'O' 'K' that mark a success; 0xAF alone separates list records.
inline constexpr std::string_view kNewsOkMarker = "\xAFOK";
inline constexpr char kNewsRecordSeparator = '\xAF';

inline constexpr const char* kNewsListScript = "getlastnews.php";
inline constexpr const char* kNewsDetailsScript = "getnewsdetails.php";

enum class NewsRequestKind { List, Latest, Details };

// baseUrl and script joined by exactly one "/" (an empty base gives "/" + script).
std::string NewsScriptUrl(std::string_view baseUrl, std::string_view script);

// The six fields of a request in the order the service reads them. For Details, extra is the
// news id; the other kinds ignore it.
std::vector<FormField> NewsRequestFields(NewsRequestKind kind, const std::string& publisherId,
                                         const std::string& branderCode,
                                         const std::string& productTypeCode,
                                         const std::string& newsId = {});

// The body as a reply: leading and trailing characters of codes 0 to 32 removed.
std::string NewsReplyFromBody(std::string_view body);

// A reply holding "OK" anywhere (case-sensitive) is a success reply.
bool IsNewsSuccessReply(std::string_view reply);

// The message a failure reply gets from the list or text-of-one-item request; nullopt for a
// reply that gets none (unknown replies, "INVALIDNEWS" from a list request, and everything
// the latest-news request receives).
std::optional<std::string> NewsFailureMessage(NewsRequestKind kind, std::string_view reply);

// The reply with every OK marker taken out.
std::string RemoveNewsOkMarkers(std::string_view reply);

// The longest field of a record or of the latest item the program keeps, in bytes. A longer
// one (a title of megabytes) is cut to this length and ends in "...", so that showing it in a
// hint or a row costs what a title costs.
inline constexpr std::size_t kMaxNewsFieldBytes = 500;

// The field as the program keeps it: itself, or for a longer one its first bytes (never half
// a UTF-8 character) followed by "...".
std::string ShortenedNewsField(std::string_view field);

// Records of a success list reply, in order: the pieces between 0xAF bytes that are neither
// empty nor exactly "OK", each field shortened (ShortenedNewsField).
NewsList NewsRecordsFromReply(std::string_view reply);

struct LatestNews {
    std::string id;  // empty when the service has no news item
    std::string title;
};

// The latest item of a success reply, its fields shortened (ShortenedNewsField); a reply
// without "^" gives its text as the id and an empty title (the id then usually counts as 0).
LatestNews LatestNewsFromReply(std::string_view reply);

// The decoded text of one item from a success reply.
std::string NewsTextFromReply(std::string_view reply);

// The fields of a record ("^"-separated); fields it lacks are empty.
struct NewsRecordFields {
    std::string id;
    std::string title;
    std::string date;
};
NewsRecordFields SplitNewsRecord(std::string_view record);

// A news id as a number: the whole text must be a 32-bit signed decimal integer (an optional
// sign and digits), otherwise it counts as 0.
std::int32_t NewsIdNumber(std::string_view text);

}  // namespace pf
