/*
 * Fixes the text protocol of the news service with plain strings and no network. One half covers
 * requests: the script's URL and the six form fields. The other covers replies: telling success
 * from failure, choosing the message, and taking records, the latest item or decoded text out of
 * the body. In a reply the byte 0xAF separates records, ^ separates the fields of a record and OK
 * marks success. NewsReplyFromBody prepares a raw body, and the remaining functions take the reply
 * it gives.
 */
#include "services/NewsProtocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pf {
namespace {

TEST(NewsScriptUrl, OneSlashBeforeTheScriptWhateverTheBase) {
    EXPECT_EQ(NewsScriptUrl("http://news.test/pub", kNewsListScript),
              "http://news.test/pub/getlastnews.php");
    EXPECT_EQ(NewsScriptUrl("http://news.test/pub/", kNewsListScript),
              "http://news.test/pub/getlastnews.php");
    EXPECT_EQ(NewsScriptUrl("http://news.test/pub/", kNewsDetailsScript),
              "http://news.test/pub/getnewsdetails.php");
    // An empty base is not refused here; the result is just a path with no host.
    EXPECT_EQ(NewsScriptUrl("", kNewsListScript), "/getlastnews.php");
}

TEST(NewsRequestFields, SixFieldsInTheOrderTheServiceReads) {
    using Fields = std::vector<std::pair<std::string, std::string>>;
    // Reduces each field to name and value, so that the comparison covers exactly these two and
    // their order.
    auto flatten = [](const std::vector<FormField>& fields) {
        Fields flat;
        for (const auto& field : fields) {
            flat.emplace_back(field.name, field.value);
        }
        return flat;
    };
    EXPECT_EQ(flatten(NewsRequestFields(NewsRequestKind::List, "pub", "code", "BP")),
              (Fields{{"memusername", "pub"},
                      {"prodcode", "code"},
                      {"prodtype", "BP"},
                      {"conttype", "all"},
                      {"newstarget", "UA"},
                      {"something", ""}}));
    // The fourth field is where the kinds differ: "conttype" is "all" for the list and "lastcode"
    // for the latest item, and details send "newsid" with the id in its place.
    EXPECT_EQ(flatten(NewsRequestFields(NewsRequestKind::Latest, "pub", "code", "BG"))[3],
              (std::pair<std::string, std::string>{"conttype", "lastcode"}));
    EXPECT_EQ(flatten(NewsRequestFields(NewsRequestKind::Details, "pub", "code", "BM", "42"))[3],
              (std::pair<std::string, std::string>{"newsid", "42"}));
}

TEST(NewsReplies, ClassificationAndMessagesOfEveryReplyForm) {
    const std::string accessing =
        "There is a trouble accessing the news site. Contact your provider.";
    const std::string settings = "There is a trouble in the settings file on the news site.";
    const std::string user = "There is a trouble with the Publisher Id. Contact your provider.";
    const std::string product =
        "There is a trouble with the product validation. Contact your provider.";
    const std::string news = "There is a trouble with this news. Contact your provider.";
    struct Case {
        std::string body;
        bool success;
        // An empty optional means that no message is shown for that kind, even though the reply
        // may be a failure.
        std::optional<std::string> listMessage;
        std::optional<std::string> detailsMessage;
    };
    // OK counts anywhere in the text but only in capitals, whereas a failure word must be the
    // whole reply once the whitespace around it is gone: "INVALIDUSER!" fails without a message. A
    // body of whitespace alone counts as empty. INVALIDNEWS has a message only for details.
    const std::vector<Case> cases{
        {"OK", true, {}, {}},
        {" \r\n\tOK\r\n ", true, {}, {}},
        {"<html><body>Looks OK to me</body></html>", true, {}, {}},
        {"ok", false, {}, {}},
        {"", false, accessing, accessing},
        {" \r\n", false, accessing, accessing},
        {"CONNECTIONFAIL", false, settings, settings},
        {"\r\nINVALIDUSER\r\n", false, user, user},
        {"INVALIDPRODUCT", false, product, product},
        {"INVALIDNEWS", false, {}, news},
        {"invaliduser", false, {}, {}},
        {"INVALIDUSER!", false, {}, {}},
        {"<html>500 Internal Server Error</html>", false, {}, {}},
    };
    for (const auto& c : cases) {
        const std::string reply = NewsReplyFromBody(c.body);
        EXPECT_EQ(IsNewsSuccessReply(reply), c.success) << c.body;
        EXPECT_EQ(NewsFailureMessage(NewsRequestKind::List, reply), c.listMessage) << c.body;
        EXPECT_EQ(NewsFailureMessage(NewsRequestKind::Details, reply), c.detailsMessage) << c.body;
        // A request for the latest item has no message for any reply in the table.
        EXPECT_EQ(NewsFailureMessage(NewsRequestKind::Latest, reply), std::nullopt) << c.body;
    }
}

TEST(NewsReplies, ListRecordsInOrderWithoutEmptyPiecesOrTheMarker) {
    EXPECT_EQ(NewsRecordsFromReply("OK"), NewsList{});
    EXPECT_EQ(NewsRecordsFromReply("\xAFOK"), NewsList{});
    // The literal is split after \xAF because a hex escape takes every hex digit that follows:
    // unsplit, the 2 would become part of it. The $41 stays encoded in the record.
    EXPECT_EQ(NewsRecordsFromReply("3^Third^2024-03-01\xAF"
                                   "2^Second $41^2024-02-01\xAFOK"),
              (NewsList{"3^Third^2024-03-01", "2^Second $41^2024-02-01"}));
    // A leading separator and a doubled one both produce empty pieces, which must not become
    // records.
    EXPECT_EQ(NewsRecordsFromReply("\xAF"
                                   "1^A^d\xAF\xAF"
                                   "2^B^e\xAFOK"),
              (NewsList{"1^A^d", "2^B^e"}));
}

TEST(NewsReplies, LatestNewsIdAndTitle) {
    struct Case {
        std::string reply;
        std::string id;
        std::string title;
    };
    // The marker may stand before or after the item and goes together with its separator, so the
    // OK inside "OK Computer deals" survives. Fields after the title are ignored, and a missing
    // title is empty.
    const std::vector<Case> cases{
        {"OK", "", ""},
        {"57^Spring sale\xAFOK", "57", "Spring sale"},
        {"\xAFOK"
         "57^Spring sale",
         "57", "Spring sale"},
        {"58^OK Computer deals\xAFOK", "58", "OK Computer deals"},
        {"59^Title^extra^fields\xAFOK", "59", "Title"},
        {"60\xAFOK", "60", ""},
        {"\xAFOK", "", ""},
    };
    for (const auto& c : cases) {
        const LatestNews latest = LatestNewsFromReply(c.reply);
        EXPECT_EQ(latest.id, c.id) << c.reply;
        EXPECT_EQ(latest.title, c.title) << c.reply;
    }
}

TEST(NewsReplies, ItemTextIsDecodedAfterTheMarkersAreRemoved) {
    EXPECT_EQ(NewsTextFromReply("<p>50$25 off$0D$0A</p>\xAFOK"), "<p>50% off\r\n</p>");
    EXPECT_EQ(NewsTextFromReply("\xAFOK"), "");
    // $zz is no hex code, and the expected result is empty, including the readable text before it.
    // A single digit, as in $4 below, is still taken as a byte.
    EXPECT_EQ(NewsTextFromReply("OK $zz\xAFOK"), "");
    EXPECT_EQ(NewsTextFromReply("a$4\xAFOK"), std::string("a\x04"));
}

// A title of megabytes is kept as its first few hundred bytes, cut between characters.
TEST(NewsRecords, OverLongFieldsAreShortenedWhenTheReplyIsRead) {
    const std::string hugeTitle(2 << 20, 't');
    const NewsList records = NewsRecordsFromReply("7^" + hugeTitle + "^" + std::string(5000, 'd') +
                                                  "\xAF" + "8^Short^d\xAFOK");
    ASSERT_EQ(records.size(), 2u);
    const NewsRecordFields first = SplitNewsRecord(records[0]);
    EXPECT_EQ(first.id, "7");
    // The three dots count towards the limit, so the shortened field is exactly kMaxNewsFieldBytes
    // long.
    EXPECT_EQ(first.title, std::string(kMaxNewsFieldBytes - 3, 't') + "...");
    EXPECT_EQ(first.date.size(), kMaxNewsFieldBytes);
    EXPECT_EQ(records[1], "8^Short^d") << "a record of short fields stays as received";

    const LatestNews latest = LatestNewsFromReply("9^" + hugeTitle + "\xAFOK");
    EXPECT_EQ(latest.id, "9");
    EXPECT_EQ(latest.title.size(), kMaxNewsFieldBytes);

    // "é" is two bytes in UTF-8: the cut never leaves half of one.
    std::string accents;
    while (accents.size() < 2 * kMaxNewsFieldBytes) {
        accents += "\xC3\xA9";
    }
    const std::string cut = ShortenedNewsField(accents);
    // After room for the dots, kMaxNewsFieldBytes - 3 bytes remain, an odd number when the limit
    // is even. With a limit of 300, byte 297 would be the first half of a character, so the cut
    // moves back to 296.
    EXPECT_EQ(cut, accents.substr(0, kMaxNewsFieldBytes - 4) + "...");
    // A field exactly at the limit is left whole.
    EXPECT_EQ(ShortenedNewsField(std::string(kMaxNewsFieldBytes, 'a')),
              std::string(kMaxNewsFieldBytes, 'a'));
}

TEST(NewsRecords, FieldsAndTheirAbsence) {
    const auto full = SplitNewsRecord("12^Title $41^1 May 2024");
    EXPECT_EQ(full.id, "12");
    EXPECT_EQ(full.title, "Title $41");
    EXPECT_EQ(full.date, "1 May 2024");
    const auto shorter = SplitNewsRecord("13^Only title");
    EXPECT_EQ(shorter.id, "13");
    EXPECT_EQ(shorter.title, "Only title");
    EXPECT_EQ(shorter.date, "");
    const auto idOnly = SplitNewsRecord("14");
    EXPECT_EQ(idOnly.title, "");
}

TEST(NewsIds, WholeDecimalIntegersOrZero) {
    // The whole text must be a number that fits in 32 bits: 2147483647 is kept, while 2147483648
    // gives 0. Since failures also give 0, a caller cannot tell them from a real "0".
    const std::vector<std::pair<std::string, std::int32_t>> cases{
        {"57", 57},        {"0", 0},   {"-3", -3},
        {"+8", 8},         {"", 0},    {"abc", 0},
        {"5x", 0},         {" 5", 0},  {"2147483647", 2147483647},
        {"2147483648", 0}, {"1.5", 0}, {"+-1", 0},
    };
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(NewsIdNumber(text), number) << text;
    }
}

}  // namespace
}  // namespace pf
