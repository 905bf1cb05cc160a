/*
 * Sends the requests of NewsRequester through a real HttpClient to a local server. The tests check
 * three things: what arrives at the server, what the caller's variables hold afterwards and which
 * messages were shown. The fixture points the branding at the server's port, a test sets the
 * replies and makes its requests, and the server's record and RecordingMessages then supply the
 * evidence. A requester is built anew after a test changes the branding.
 */
#include "services/NewsRequests.h"

#include <gtest/gtest.h>

#include <thread>

#include <string>
#include <vector>

#include "LocalHttpServer.h"
#include "ServiceFakes.h"
#include "WaitingRequests.h"
#include "support/RecordingFakes.h"

namespace pf {
namespace {

using test::CannedReply;
using test::LocalHttpServer;
using test::RecordingMessages;

const std::string kTroubleAccessing =
    "There is a trouble accessing the news site. Contact your provider.";

// The client is declared after the server and is therefore destroyed before it, so the server is
// still there for as long as the client exists.
class NewsRequestsTest : public ::testing::Test {
protected:
    NewsRequestsTest() {
        branding.BranderType = "Platinum";
        branding.BranderCode = "PF-2000";
        branding.PlatinumPublID = "publisher7";
        branding.PlatinumNewsBaseURL = server.Url("/news");  // no final "/"
        // This base ends in "/" and the one above does not, so the two together cover both forms a
        // branding file may hold.
        branding.MasterNewsBaseURL = server.Url("/master/");
    }

    NewsRequester Requester() { return NewsRequester(branding, client, messages); }

    LocalHttpServer server;
    HttpClient client;
    RecordingMessages messages;
    BrandingInfo branding;
};

TEST_F(NewsRequestsTest, EachRequestPostsItsFieldsToItsScript) {
    server.Reply("/news/getlastnews.php", "OK");
    // A separator and the marker alone are a success with empty text, enough for a test that looks
    // only at what was posted.
    server.Reply("/news/getnewsdetails.php", "\xAFOK");
    auto requester = Requester();
    NewsList list;
    std::string id, title, text;
    ASSERT_TRUE(requester.RequestNewsList("publisher7", "PF-2000", "BP", list));
    ASSERT_TRUE(requester.RequestLatestNews("publisher7", "PF-2000", "BP", id, title));
    ASSERT_TRUE(requester.RequestNewsDetails("publisher7", "PF-2000", "BP", "42", text));

    const auto lists = server.RequestsFor("/news/getlastnews.php");
    const auto details = server.RequestsFor("/news/getnewsdetails.php");
    // The list and the latest item are asked of the same script, so two requests arrive there and
    // one at the details script.
    ASSERT_EQ(lists.size(), 2u);
    ASSERT_EQ(details.size(), 1u);
    auto fieldsOf = [](const test::RecordedRequest& request) {
        std::vector<std::string> fields;
        for (const auto& part : request.parts) {
            fields.push_back(part.name + "=" + part.value);
        }
        return fields;
    };
    const std::vector<std::string> listFields{
        "memusername=publisher7", "prodcode=PF-2000", "prodtype=BP",
        "conttype=all",           "newstarget=UA",    "something="};
    EXPECT_EQ(fieldsOf(lists[0]), listFields);
    // Only the fourth field is compared, since it is what sets the latest-item request apart from
    // the list request above.
    EXPECT_EQ(fieldsOf(lists[1])[3], "conttype=lastcode");
    EXPECT_EQ(fieldsOf(details[0]),
              (std::vector<std::string>{"memusername=publisher7", "prodcode=PF-2000", "prodtype=BP",
                                        "newsid=42", "newstarget=UA", "something="}));
    EXPECT_EQ(lists[0].version, "HTTP/1.0");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(NewsRequestsTest, TheProductTypeCodeChoosesTheBaseUrl) {
    // Nothing is set under /news/, where a request would get 404, so success shows that "BM" went
    // to MasterNewsBaseURL.
    server.Reply("/master/getlastnews.php", "1^From master^today\xAFOK");
    auto requester = Requester();
    NewsList list;
    ASSERT_TRUE(requester.RequestNewsList("m", "PF-2000", "BM", list));
    EXPECT_EQ(list, NewsList{"1^From master^today"});
    // An unknown code has no base URL: the request fails like a network failure.
    EXPECT_FALSE(requester.RequestNewsList("m", "PF-2000", "BX", list));
    // The single message belongs to the "BX" request; the successful one before it added none.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kTroubleAccessing});
}

TEST_F(NewsRequestsTest, ListRepliesAppendRecordsOrShowTheirMessage) {
    struct Case {
        CannedReply reply;
        bool success;
        // The records expected after those the list already holds.
        NewsList added;
        std::vector<std::string> shown;
    };
    // The HTTP status is judged before the body: "OK" with 404 and "INVALIDUSER" with 500 both end
    // in the message about accessing the site. With status 200, "ok" and "INVALIDNEWS" fail
    // without a message, because a list request has no text for them.
    const std::vector<Case> cases{
        {{200, "OK", {}, 0}, true, {}, {}},
        {{200,
          "\r\n2^Two $41^d2\xAF"
          "1^One^d1\xAFOK\r\n",
          {},
          0},
         true,
         {"2^Two $41^d2", "1^One^d1"},
         {}},
        {{200, "CONNECTIONFAIL", {}, 0},
         false,
         {},
         {"There is a trouble in the settings file on the news site."}},
        {{200, "INVALIDUSER", {}, 0},
         false,
         {},
         {"There is a trouble with the Publisher Id. Contact your provider."}},
        {{200, "INVALIDPRODUCT", {}, 0},
         false,
         {},
         {"There is a trouble with the product validation. Contact your provider."}},
        {{200, "INVALIDNEWS", {}, 0}, false, {}, {}},
        {{200, "ok", {}, 0}, false, {}, {}},
        {{200, "", {}, 0}, false, {}, {kTroubleAccessing}},
        {{404, "OK", {}, 0}, false, {}, {kTroubleAccessing}},
        {{500, "INVALIDUSER", {}, 0}, false, {}, {kTroubleAccessing}},
    };
    for (const auto& c : cases) {
        server.Reply("/news/getlastnews.php", c.reply);
        // The fixture's messages last through the whole loop, so they are emptied for each case.
        messages.messages.clear();
        auto requester = Requester();
        // The record already present shows that success appends to the list and that failure
        // leaves it as it was.
        NewsList list{"kept"};
        EXPECT_EQ(requester.RequestNewsList("publisher7", "PF-2000", "BP", list), c.success)
            << c.reply.body;
        NewsList expected{"kept"};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(list, expected) << c.reply.body;
        EXPECT_EQ(messages.Texts(), c.shown) << c.reply.body;
    }
}

TEST_F(NewsRequestsTest, LatestNewsNeverShowsAMessage) {
    struct Case {
        CannedReply reply;
        bool success;
        std::string id;
        std::string title;
    };
    const std::vector<Case> cases{
        {{200, "OK", {}, 0}, true, "", ""},
        {{200, "57^Spring sale\xAFOK", {}, 0}, true, "57", "Spring sale"},
        {{200, "CONNECTIONFAIL", {}, 0}, false, "", ""},
        {{200, "INVALIDUSER", {}, 0}, false, "", ""},
        {{200, "", {}, 0}, false, "", ""},
        {{503, "57^Spring sale\xAFOK", {}, 0}, false, "", ""},
    };
    for (const auto& c : cases) {
        server.Reply("/news/getlastnews.php", c.reply);
        auto requester = Requester();
        // Both start with an old value, because a failure must empty them. This differs from the
        // list request, which leaves the caller's list alone.
        std::string id = "old", title = "old";
        EXPECT_EQ(requester.RequestLatestNews("publisher7", "PF-2000", "BP", id, title), c.success)
            << c.reply.body;
        EXPECT_EQ(id, c.id) << c.reply.body;
        EXPECT_EQ(title, c.title) << c.reply.body;
    }
    // One check after the loop covers all the cases, since nothing clears the messages in between.
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(NewsRequestsTest, DetailsAreDecodedOrFailWithTheirMessage) {
    auto requester = Requester();
    std::string text = "before";
    server.Reply("/news/getnewsdetails.php", "<b>50$25 off</b>$0D$0A\xAFOK");
    ASSERT_TRUE(requester.RequestNewsDetails("publisher7", "PF-2000", "BP", "5", text));
    EXPECT_EQ(text, "<b>50% off</b>\r\n");

    server.Reply("/news/getnewsdetails.php", "INVALIDNEWS");
    EXPECT_FALSE(requester.RequestNewsDetails("publisher7", "PF-2000", "BP", "5", text));
    // The failure also removes the text of the successful request before it, so a caller cannot
    // show an old item by mistake.
    EXPECT_EQ(text, "");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{
                                    "There is a trouble with this news. Contact your provider."});

    // No network at all.
    branding.PlatinumNewsBaseURL = test::RefusingUrl("/news/");
    // The requester is built after the branding points to the refusing port, so that it works with
    // the new address.
    auto offline = Requester();
    messages.messages.clear();
    text = "before";
    EXPECT_FALSE(offline.RequestNewsDetails("publisher7", "PF-2000", "BP", "5", text));
    EXPECT_EQ(text, "");
    // Whole messages are compared here, not just their texts, to fix the kind as a warning.
    EXPECT_EQ(messages.messages, (std::vector<RecordingMessages::Message>{
                                     {RecordingMessages::Kind::Warning, kTroubleAccessing}}));
}

TEST_F(NewsRequestsTest, ACancelledRequestShowsNothing) {
    // This server takes the connection but never replies, so the request is still waiting when the
    // client is closed.
    test::SilentServer silent;
    branding.PlatinumNewsBaseURL = silent.Url("/news/");
    auto requester = Requester();
    test::WaitingRequests waiting(client);
    // The request below blocks this thread, so another one has to close the client. The jthread
    // joins when the test ends, before waiting and the client it uses are destroyed.
    std::jthread closer([&] {
        waiting.WaitFor(1);
        client.Close();  // the window closes while the request waits
    });
    NewsList list;
    bool cancelled = false;
    EXPECT_FALSE(
        requester.RequestNewsList("publisher7", "PF-2000", "BP", list, nullptr, &cancelled));
    // Both a cancel and a failure return false; this flag is what tells the caller that the
    // silence is intended.
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(messages.messages.empty());
}

}  // namespace
}  // namespace pf
