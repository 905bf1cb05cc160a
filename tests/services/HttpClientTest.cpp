#include "services/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LocalHttpServer.h"
#include "WaitingRequests.h"

namespace pf {
namespace {

using test::CannedReply;
using test::LocalHttpServer;
using test::WaitingRequests;

// Collects the streamed body through the sink, which returns true to keep the download going. A
// failed request yields the error text in place of the body, so a failing comparison shows the
// reason; tests that need the outcome itself pass result.
std::string GetBody(HttpClient& client, const std::string& url, HttpResult* result = nullptr) {
    std::string body;
    HttpResult got = client.Get(url, [&body](std::string_view bytes) {
        body.append(bytes);
        return true;
    });
    if (result != nullptr) {
        *result = got;
    }
    return got.ok() ? body : "<failed: " + got.error + ">";
}

// The old form of the request is deliberate and part of what is checked: HTTP/1.0, the browser's
// User-Agent and the order of the fields.
TEST(HttpClientWire, PostSendsHttp10MultipartWithTheFieldsInOrder) {
    LocalHttpServer server;
    server.Reply("/form.php", "done");
    HttpClient client;
    // "X\xE9\xAF" is not valid UTF-8 and must arrive byte for byte, without conversion. The empty
    // value must still be sent as a part of its own.
    const std::vector<FormField> fields{
        {"memusername", "pub 7"}, {"prodcode", "X\xE9\xAF"}, {"prodtype", "BM"},
        {"conttype", "all"},      {"newstarget", "UA"},      {"something", ""},
    };
    const HttpResult result = client.PostMultipart(server.Url("/form.php"), fields);

    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.body, "done");
    const auto requests = server.RequestsFor("/form.php");
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.version, "HTTP/1.0");
    EXPECT_EQ(request.Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 4.0)");
    EXPECT_EQ(request.Header("Accept"), "text/html, */*");
    // The boundary is chosen by the client, so only the start of the header is compared; rfind
    // with position 0 matches at the beginning or not at all.
    EXPECT_EQ(request.Header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u)
        << request.Header("Content-Type");
    // An Expect header would ask the server for an interim answer before the body is sent.
    EXPECT_FALSE(request.HasHeader("Expect"));
    ASSERT_EQ(request.parts.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(request.parts[i].name, fields[i].name) << i;
        EXPECT_EQ(request.parts[i].value, fields[i].value) << i;
        EXPECT_EQ(request.parts[i].contentType, "") << "plain text part " << i;
        EXPECT_EQ(request.parts[i].fileName, "") << i;
    }
}

TEST(HttpClientWire, GetIsHttp11WithTheSameHeadersAndStreamsTheBody) {
    LocalHttpServer server;
    // A large body may reach the sink in several pieces. The "end" after the run of equal bytes
    // shows that the last piece arrived and came last.
    const std::string big(300000, 'x');
    server.Reply("/file.inf", big + "end");
    HttpClient client;

    EXPECT_EQ(GetBody(client, server.Url("/file.inf")), big + "end");
    const auto requests = server.RequestsFor("/file.inf");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].version, "HTTP/1.1");
    EXPECT_EQ(requests[0].Header("User-Agent"), HttpClient::kUserAgent);
    EXPECT_EQ(requests[0].Header("Accept"), "text/html, */*");
}

// Both calls ask for /old, and each must end up at /new, hence two requests there.
TEST(HttpClientWire, RedirectsAreFollowedForGetAndPost) {
    LocalHttpServer server;
    server.Reply("/old", CannedReply{302, "", {{"Location", "/new"}}, 0});
    server.Reply("/new", "moved here");
    HttpClient client;

    EXPECT_EQ(GetBody(client, server.Url("/old")), "moved here");
    const HttpResult posted = client.PostMultipart(server.Url("/old"), {{"a", "1"}});
    ASSERT_TRUE(posted.ok()) << posted.error;
    EXPECT_EQ(posted.body, "moved here");
    EXPECT_EQ(server.RequestsFor("/new").size(), 2u);
}

// Whatever the status says of the method, a POST goes on to the same origin as a POST with the
// same form, and to no other origin at all.
TEST(HttpClientRedirects, APostKeepsItsFormAndNeverLeavesItsOrigin) {
    const std::vector<FormField> form{{"memusername", "publisher 7"}, {"conttype", "all"}};
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        LocalHttpServer server;
        LocalHttpServer elsewhere;  // another port: another origin
        server.Reply("/old", CannedReply{status, "", {{"Location", "/new"}}, 0});
        server.Reply("/away", CannedReply{status, "", {{"Location", elsewhere.Url("/new")}}, 0});
        server.Reply("/new", "OK here");
        elsewhere.Reply("/new", "OK there");
        HttpClient client;

        const HttpResult same = client.PostMultipart(server.Url("/old"), form);
        ASSERT_TRUE(same.ok()) << same.error;
        EXPECT_EQ(same.body, "OK here");
        const auto arrived = server.RequestsFor("/new");
        ASSERT_EQ(arrived.size(), 1u);
        EXPECT_EQ(arrived[0].method, "POST");
        ASSERT_EQ(arrived[0].parts.size(), form.size());
        for (std::size_t i = 0; i < form.size(); ++i) {
            EXPECT_EQ(arrived[0].parts[i].name, form[i].name);
            EXPECT_EQ(arrived[0].parts[i].value, form[i].value);
        }

        const HttpResult away = client.PostMultipart(server.Url("/away"), form);
        EXPECT_EQ(away.outcome, HttpResult::Outcome::Failed);
        EXPECT_EQ(away.body, "");
        EXPECT_NE(away.error.find("another site"), std::string::npos) << away.error;
        EXPECT_TRUE(elsewhere.Requests().empty()) << "the form reached another origin";
    }
}

TEST(HttpClientRedirects, ARedirectLoopEnds) {
    LocalHttpServer server;
    server.Reply("/loop", CannedReply{307, "", {{"Location", "/loop"}}, 0});
    HttpClient client;
    const HttpResult result = client.PostMultipart(server.Url("/loop"), {{"a", "1"}});
    EXPECT_EQ(result.outcome, HttpResult::Outcome::Failed);
    EXPECT_EQ(server.RequestsFor("/loop").size(), 16u);
}

// What a server replies must not make the client open a file on this machine. The file scheme is
// refused as the target of a redirect and also when it is given directly.
TEST(HttpClientWire, RedirectToALocalFileIsRefused) {
    LocalHttpServer server;
    server.Reply("/sneaky", CannedReply{302, "", {{"Location", "file:///etc/hostname"}}, 0});
    HttpClient client;
    HttpResult result;
    GetBody(client, server.Url("/sneaky"), &result);
    EXPECT_EQ(result.outcome, HttpResult::Outcome::Failed);
    const HttpResult direct = client.PostMultipart("file:///etc/hostname", {});
    EXPECT_EQ(direct.outcome, HttpResult::Outcome::Failed);
}

// The cookie arrives in the reply to a POST and goes out again with a later GET and a later POST.
// It is kept in the client object: the first request has none, and neither has a second client.
TEST(HttpClientWire, CookiesSetByTheServerAreSentBackByLaterRequests) {
    LocalHttpServer server;
    server.Reply("/login", CannedReply{200, "OK", {{"Set-Cookie", "session=abc123; Path=/"}}, 0});
    server.Reply("/next", "OK");
    HttpClient client;

    ASSERT_TRUE(client.PostMultipart(server.Url("/login"), {}).ok());
    EXPECT_EQ(GetBody(client, server.Url("/next")), "OK");
    ASSERT_TRUE(client.PostMultipart(server.Url("/next"), {}).ok());

    const auto next = server.RequestsFor("/next");
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].Header("Cookie"), "session=abc123");
    EXPECT_EQ(next[1].Header("Cookie"), "session=abc123");
    EXPECT_FALSE(server.RequestsFor("/login")[0].HasHeader("Cookie"));

    // Another client (another run) starts without them.
    HttpClient fresh;
    ASSERT_TRUE(fresh.PostMultipart(server.Url("/next"), {}).ok());
    // Index 2 is the request of the fresh client; the server keeps recording, and the first two
    // came from the other one.
    EXPECT_FALSE(server.RequestsFor("/next")[2].HasHeader("Cookie"));
}

// Each address is tried with both methods, and a failure comes back as a result, not as an
// exception. The 500 reply carries a text starting with "OK", so its body must be dropped, or a
// caller looking for that word would take it for success.
TEST(HttpClientFailures, EveryKindOfFailureIsReportedAsFailed) {
    LocalHttpServer server;
    server.Reply("/broken", CannedReply{500, "OK but broken", {}, 0});
    HttpClient client;
    const std::vector<std::string> urls{
        server.Url("/missing"),   // 404
        server.Url("/broken"),    // 500 with a body
        test::RefusingUrl("/x"),  // no connection
        "/getlastnews.php",       // no host
        "http://",                // invalid
    };
    for (const auto& url : urls) {
        const HttpResult result = client.PostMultipart(url, {{"a", "b"}});
        EXPECT_EQ(result.outcome, HttpResult::Outcome::Failed) << url;
        EXPECT_EQ(result.body, "") << url;
        HttpResult got;
        GetBody(client, url, &got);
        EXPECT_EQ(got.outcome, HttpResult::Outcome::Failed) << url;
    }
}

// A sink can stop a download by returning false or by throwing. The exception does not leave Get;
// its message becomes the error of the result.
TEST(HttpClientFailures, ASinkThatCannotStoreFailsTheDownload) {
    LocalHttpServer server;
    server.Reply("/file", "content");
    HttpClient client;
    const HttpResult refused =
        client.Get(server.Url("/file"), [](std::string_view) { return false; });
    EXPECT_EQ(refused.outcome, HttpResult::Outcome::Failed);
    const HttpResult thrown = client.Get(server.Url("/file"), [](std::string_view) -> bool {
        throw std::runtime_error("disk full");
    });
    EXPECT_EQ(thrown.outcome, HttpResult::Outcome::Failed);
    EXPECT_EQ(thrown.error, "disk full");
}

// ---------------------------------------------------------------------------------------------
// The reply limit

// A body beyond the limit fails the request: announced, it is refused before it is read;
// streamed without a length, fast or slowly, the transfer stops soon after the limit.
TEST(HttpClientReplyLimit, AReplyLargerThanTheLimitFailsWhileItIsReceived) {
    constexpr std::size_t kLimit = 1 << 20;
    const struct {
        const char* name;
        test::StreamedReply reply;
    } cases[] = {
        {"announced", {200u << 20, 64 * 1024, 0, true}},
        {"chunked", {0, 64 * 1024, 0, false}},
        {"slow and chunked", {0, 16 * 1024, 5, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        server.ReplyStreamed("/huge", c.reply);
        HttpClient client;
        client.SetMaxReplyBytes(kLimit);

        const HttpResult posted = client.PostMultipart(server.Url("/huge"), {{"a", "1"}});
        EXPECT_EQ(posted.outcome, HttpResult::Outcome::Failed);
        EXPECT_EQ(posted.body, "");
        EXPECT_EQ(posted.error, "the reply of the server is larger than 1 MiB");

        std::size_t taken = 0;
        const HttpResult got = client.Get(server.Url("/huge"), [&taken](std::string_view bytes) {
            taken += bytes.size();
            return true;
        });
        EXPECT_EQ(got.outcome, HttpResult::Outcome::Failed);
        EXPECT_EQ(got.error, "the reply of the server is larger than 1 MiB");
        EXPECT_LE(taken, kLimit);
        // What the server could push into the sockets' buffers before the client hung up, not
        // the endless rest.
        EXPECT_LT(server.StreamedBytes(), 2 * (kLimit + (8u << 20)));
    }
}

TEST(HttpClientReplyLimit, AReplyOfExactlyTheLimitArrivesWhole) {
    LocalHttpServer server;
    server.ReplyStreamed("/full", {1 << 20, 64 * 1024, 0, false});
    HttpClient client;
    client.SetMaxReplyBytes(1 << 20);
    const HttpResult posted = client.PostMultipart(server.Url("/full"), {});
    ASSERT_TRUE(posted.ok()) << posted.error;
    EXPECT_EQ(posted.body.size(), std::size_t{1} << 20);
    EXPECT_EQ(HttpClient().maxReplyBytes(), std::size_t{4} << 20) << "the default";
}

TEST(HttpClientWaiting, ARequestThatNeverGetsAnAnswerEndsWhenAnotherThreadClosesTheClient) {
    test::SilentServer silent;
    HttpClient client;
    WaitingRequests waiting(client);
    std::jthread closer([&] {
        waiting.WaitFor(1);
        client.Close();  // the main window closes meanwhile
    });
    const HttpResult result = client.PostMultipart(silent.Url("/getlastnews.php"), {{"a", "b"}});
    EXPECT_EQ(result.outcome, HttpResult::Outcome::Cancelled);
    EXPECT_EQ(client.activeRequests(), 0);

    // A closed client makes no further requests.
    LocalHttpServer server;
    server.Reply("/x", "OK");
    EXPECT_EQ(client.PostMultipart(server.Url("/x"), {}).outcome, HttpResult::Outcome::Cancelled);
    EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpClientWaiting, CancelEndsTheWaitButTheClientStaysUsable) {
    test::SilentServer silent;
    LocalHttpServer server;
    server.Reply("/x", "fine");
    HttpClient client;
    WaitingRequests waiting(client);
    std::jthread canceller([&] {
        waiting.WaitFor(1);
        client.Cancel();
    });
    HttpResult got;
    GetBody(client, silent.Url("/file"), &got);
    EXPECT_EQ(got.outcome, HttpResult::Outcome::Cancelled);
    canceller.join();

    EXPECT_EQ(GetBody(client, server.Url("/x")), "fine");
}

// Two requests wait side by side on two threads: the first one's cancel flag ends only it, and
// the second, answered once the first has ended, gets the cookie the server set before.
TEST(HttpClientWaiting, ACancelFlagEndsOnlyItsOwnRequestAndThreadsShareTheCookies) {
    test::SilentServer silent;
    LocalHttpServer server;
    server.Reply("/login", CannedReply{200, "in", {{"Set-Cookie", "who=me"}}, 0});
    std::promise<void> firstEnded;
    std::shared_future<void> firstEndedSeen = firstEnded.get_future().share();
    // Answers only once the cancelled request has ended: the two waited at the same time.
    server.Reply("/slow", [firstEndedSeen](const test::RecordedRequest&) {
        firstEndedSeen.wait();
        return CannedReply{200, "slow done", {}, 0};
    });
    HttpClient client;
    ASSERT_TRUE(client.PostMultipart(server.Url("/login"), {}).ok());
    WaitingRequests waiting(client);
    HttpCancelFlag flag;
    HttpResult slow;
    std::jthread other([&] { slow = client.PostMultipart(server.Url("/slow"), {}); });
    std::jthread canceller([&] {
        waiting.WaitFor(2);
        flag.Request();
    });
    const HttpResult never = client.PostMultipart(silent.Url("/never"), {}, &flag);
    firstEnded.set_value();
    other.join();
    EXPECT_EQ(never.outcome, HttpResult::Outcome::Cancelled);
    ASSERT_TRUE(slow.ok()) << slow.error;
    EXPECT_EQ(slow.body, "slow done");
    EXPECT_EQ(server.RequestsFor("/slow")[0].Header("Cookie"), "who=me");
}

// ---------------------------------------------------------------------------------------------
// The read time-out

TEST(HttpClientReadTimeout, SilenceLongerThanTheTimeoutFailsAsADroppedConnection) {
    test::SilentServer silent;
    HttpClient client;
    client.SetReadTimeout(std::chrono::milliseconds(300));
    const auto started = std::chrono::steady_clock::now();
    const HttpResult post = client.PostMultipart(silent.Url("/getlastnews.php"), {{"a", "b"}});
    HttpResult get;
    GetBody(client, silent.Url("/file"), &get);
    const auto waited = std::chrono::steady_clock::now() - started;

    for (const HttpResult& result : {post, get}) {
        EXPECT_EQ(result.outcome, HttpResult::Outcome::Failed);
        EXPECT_EQ(result.error, "no data arrived from the server for 300 milliseconds");
    }
    // Two requests, each with a silence of 300 ms, one after the other.
    EXPECT_GE(waited, std::chrono::milliseconds(600));
    EXPECT_EQ(client.activeRequests(), 0);
}

TEST(HttpClientReadTimeout, AServerThatAnswersWithinTheTimeoutIsUnaffected) {
    LocalHttpServer server;
    server.Reply("/late", CannedReply{200, "late but fine", {}, 150});
    HttpClient client;
    // The reply is set to come after 150 ms, well within 600, so the limit must not touch it.
    client.SetReadTimeout(std::chrono::milliseconds(600));
    HttpResult result = client.PostMultipart(server.Url("/late"), {});
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.body, "late but fine");
    EXPECT_EQ(GetBody(client, server.Url("/late")), "late but fine");
}

}  // namespace
}  // namespace pf
