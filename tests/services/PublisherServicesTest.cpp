/*
 * Tests PublisherServices over real HTTP, from the startup tick and the news button to the update
 * check, with fakes for messages, program launches and the stored news id. Services() wires an
 * object to the fixture's members, and its callbacks write into hints, windowShownWith and closes,
 * which the tests read next to the server's record. Tests of cancelling run requests on other
 * threads and call WaitFor first, because a cancel reaches only a request that is already waiting.
 * The last test covers the store that keeps the id in the encrypted branding file.
 */
#include "services/PublisherServices.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LocalHttpServer.h"
#include "ServiceFakes.h"
#include "WaitingRequests.h"
#include "common/AesFile.h"
#include "support/RecordingFakes.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using test::CannedReply;
using test::LocalHttpServer;
using test::RecordingLauncher;
using test::RecordingMessages;
using test::TempDir;
using test::services::MemoryLastNewsIdStore;

const std::string kNewsScript = "/news/getlastnews.php";
const std::string kUpdateFile = "/liveupdate/parafold/mainappupdate.inf";

class PublisherServicesTest : public ::testing::Test {
protected:
    PublisherServicesTest() {
        branding.BranderType = "Gold";
        branding.BranderCode = "CODE";
        branding.GoldPublID = "gold-pub";
        branding.GoldNewsBaseURL = server.Url("/news/");
        // With version 2.0 the check finds nothing to install, so tests that are not about updates
        // can let it run; 2.1 is what sets off an update.
        server.Reply(kUpdateFile, "[APPLICATION]\r\nVersion=2.0\r\n");
    }

    // Every call makes a new object whose startup tick has not yet run. The callbacks capture the
    // fixture, so the object must not outlive it.
    PublisherServices Services() {
        PublisherServices::Callbacks callbacks;
        callbacks.showNewsHint = [this](const std::string& text) { hints.push_back(text); };
        callbacks.showNewsWindow = [this] {
            // The list is copied at the moment the window would open, which shows whether it was
            // filled before the callback ran.
            windowShownWith.push_back(shownList ? *shownList : NewsList{});
        };
        callbacks.closeMainWindow = [this] { ++closes; };
        return PublisherServices(folder.path(), branding, client, messages, launcher, store,
                                 callbacks, server.Url("/liveupdate/parafold/"));
    }

    TempDir folder;
    LocalHttpServer server;
    HttpClient client;
    RecordingMessages messages;
    RecordingLauncher launcher;
    MemoryLastNewsIdStore store;
    BrandingInfo branding;
    std::vector<std::string> hints;
    // Set by a test to the list inside its own services object, so it is valid only while that
    // object lives.
    const NewsList* shownList = nullptr;
    std::vector<NewsList> windowShownWith;
    int closes = 0;
};

TEST_F(PublisherServicesTest, TheTickAnnouncesOnlyANewerItemAndThenChecksForUpdates) {
    struct Case {
        std::string stored;
        std::string reply;
        bool announced;
    };
    // An item is announced when its id, read as a number, is greater than the stored one, and text
    // that is no number counts as 0. So "junk" with 3 announces, while "" with "0" and "" with
    // "abc" compare 0 with 0 and do not.
    const std::vector<Case> cases{
        {"", "1^First news\xAFOK", true},     {"", "0^Zero\xAFOK", false},
        {"57", "58^Spring sale\xAFOK", true}, {"57", "57^Same\xAFOK", false},
        {"57", "12^Older\xAFOK", false},      {"57", "OK", false},
        {"junk", "3^Three\xAFOK", true},      {"", "abc^Not a number\xAFOK", false},
        {"", "INVALIDUSER", false},
    };
    for (const auto& c : cases) {
        store.value = c.stored;
        hints.clear();
        messages.messages.clear();
        server.Reply(kNewsScript, c.reply);
        // The server's record grows through the loop, so each case counts from where it began.
        const auto updateChecksBefore = server.RequestsFor(kUpdateFile).size();
        // A new object for each case, because a second tick on the same one does nothing.
        Services().CheckNewsAndUpdates();
        if (c.announced) {
            EXPECT_EQ(hints, std::vector<std::string>{"You've Got A Message!\r\n" +
                                                      LatestNewsFromReply(c.reply).title})
                << c.reply;
        } else {
            EXPECT_TRUE(hints.empty()) << c.reply;
        }
        EXPECT_TRUE(messages.messages.empty()) << c.reply;
        EXPECT_EQ(server.RequestsFor(kUpdateFile).size(), updateChecksBefore + 1) << c.reply;
        EXPECT_TRUE(store.stored.empty()) << "the check stores nothing";
    }
}

TEST_F(PublisherServicesTest, WithoutARowTheTickGoesStraightToTheUpdateCheck) {
    // The type is matched with its case, so "gold" is as unknown as "Free". The news reply set
    // below would be announced if it were ever asked for.
    for (const std::string type : {"Free", "gold", ""}) {
        branding.BranderType = type;
        server.Reply(kNewsScript, "9^News\xAFOK");
        Services().CheckNewsAndUpdates();
    }
    branding = BrandingInfo{};  // no branding file at all
    Services().CheckNewsAndUpdates();
    EXPECT_TRUE(server.RequestsFor(kNewsScript).empty());
    // Three checks from the loop and one with empty branding.
    EXPECT_EQ(server.RequestsFor(kUpdateFile).size(), 4u);
    EXPECT_TRUE(hints.empty());
}

TEST_F(PublisherServicesTest, TheTickComesOnce) {
    server.Reply(kNewsScript, "9^News\xAFOK");
    // One object is kept for both calls, since the memory of the first tick lives in it.
    auto services = Services();
    services.CheckNewsAndUpdates();
    services.CheckNewsAndUpdates();
    EXPECT_EQ(server.RequestsFor(kNewsScript).size(), 1u);
    EXPECT_EQ(hints.size(), 1u);
}

TEST_F(PublisherServicesTest, TheNewsButtonShowsTheWindowWithTheFreshList) {
    server.Reply(kNewsScript,
                 "2^Two^d2\xAF"
                 "1^One^d1\xAFOK");
    auto services = Services();
    // A record from an earlier request, which the fresh list must replace and not extend.
    services.newsList() = {"stale^record^x"};
    shownList = &services.newsList();
    services.ShowNewsList();
    EXPECT_EQ(windowShownWith, (std::vector<NewsList>{{"2^Two^d2", "1^One^d1"}}));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(server.RequestsFor(kNewsScript)[0].parts[3].value, "all");
}

TEST_F(PublisherServicesTest, TheNewsButtonSaysThereIsNoNewsOtherwise) {
    const RecordingMessages::Message noNews{RecordingMessages::Kind::Information,
                                            "There's no news for this application!"};
    struct Case {
        std::string reply;
        std::vector<RecordingMessages::Message> shown;
    };
    // A reply with a message of its own shows that warning first and the no-news text after it; an
    // unrecognised page gets only the latter.
    const std::vector<Case> cases{
        {"OK", {noNews}},
        {"INVALIDUSER",
         {{RecordingMessages::Kind::Warning,
           "There is a trouble with the Publisher Id. Contact your provider."},
          noNews}},
        {"<html>error page</html>", {noNews}},
    };
    for (const auto& c : cases) {
        server.Reply(kNewsScript, c.reply);
        messages.messages.clear();
        auto services = Services();
        services.newsList() = {"stale^record^x"};
        services.ShowNewsList();
        EXPECT_EQ(messages.messages, c.shown) << c.reply;
        // The old record is gone although the request brought nothing, so a failed refresh does
        // not leave outdated news behind.
        EXPECT_TRUE(services.newsList().empty()) << c.reply;
    }
    // This type has no news address, so the button goes straight to the no-news text without a
    // warning.
    branding.BranderType = "Free";
    messages.messages.clear();
    Services().ShowNewsList();
    EXPECT_EQ(messages.messages, std::vector<RecordingMessages::Message>{noNews});
    EXPECT_TRUE(windowShownWith.empty());
}

TEST_F(PublisherServicesTest, ClosingTheWindowDuringTheListRequestShowsNothing) {
    test::SilentServer silent;
    branding.GoldNewsBaseURL = silent.Url("/news/");
    test::WaitingRequests waiting(client);
    std::jthread closer([&] {
        waiting.WaitFor(1);
        client.Close();  // the window closes while the list request waits
    });
    auto services = Services();
    services.ShowNewsList();
    // Closing the client lasts: this later check neither reaches the server nor shows a message.
    services.CheckForUpdates(false);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(windowShownWith.empty());
    EXPECT_TRUE(server.RequestsFor(kUpdateFile).empty());
}

// The tick's update check runs after its news request, whatever became of that: a Cancel of
// the news request, or a news reply too large to take.
TEST_F(PublisherServicesTest, TheTickChecksForUpdatesAfterACancelledOrFailedNewsRequest) {
    test::WaitingRequests waiting(client);
    {
        test::SilentServer silent;
        branding.GoldNewsBaseURL = silent.Url("/news/");
        auto services = Services();
        // The tick blocks on the silent server, so it runs on its own thread. It is joined before
        // the count below, when its update check is over.
        std::jthread tick([&] { services.CheckNewsAndUpdates(); });
        waiting.WaitFor(1);
        services.CancelStartupCheck();
        tick.join();
        EXPECT_EQ(server.RequestsFor(kUpdateFile).size(), 1u);
    }
    branding.GoldNewsBaseURL = server.Url("/news/");
    // A total of 0 streams without end and without a pause, so the transfer stops only when the
    // client gives up.
    server.ReplyStreamed(kNewsScript, {0, 64 * 1024, 0, false});
    Services().CheckNewsAndUpdates();
    EXPECT_EQ(server.RequestsFor(kUpdateFile).size(), 2u);
    EXPECT_TRUE(hints.empty());
    EXPECT_TRUE(messages.messages.empty());

    // The news button meets the same reply with the trouble message.
    Services().ShowNewsList();
    // The tick kept quiet about this reply, but a user who pressed the button is told about the
    // trouble and then that there is no news.
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{
                  "There is a trouble accessing the news site. Contact your provider.",
                  "There's no news for this application!"}));
}

// The news list and the update check wait side by side: the Cancel of one ends it alone.
TEST_F(PublisherServicesTest, EachCancelEndsOnlyItsOwnRequest) {
    test::SilentServer silent;
    branding.GoldNewsBaseURL = silent.Url("/news/");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The handler holds the update reply back until the test releases it, which keeps that request
    // waiting for as long as needed. The future is shared because the server stores and copies the
    // function.
    server.Reply(kUpdateFile, [released](const test::RecordedRequest&) {
        released.wait();
        return CannedReply{200, "[APPLICATION]\r\nVersion=2.0\r\n", {}, 0};
    });
    auto services = Services();
    test::WaitingRequests waiting(client);
    std::jthread news([&] { services.ShowNewsList(); });
    std::jthread update([&] { services.CheckForUpdates(false); });
    waiting.WaitFor(2);
    services.CancelNewsList();
    news.join();
    // Waits for the count to settle at one after the news request has ended; the update request
    // must be the one left.
    waiting.WaitFor(1);
    EXPECT_EQ(client.activeRequests(), 1) << "the update check still waits";
    // Must come before the join, since the update thread cannot finish until the handler is let
    // go.
    release.set_value();
    update.join();
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"There's no new updates for this application!"})
        << "the cancelled list shows nothing; the update check ends as it always does";
    EXPECT_TRUE(windowShownWith.empty());

    // A cancel of a request that no longer waits does not reach the next one.
    services.CancelUpdateCheck();
    // Replaces the handler that waited on the future with a plain reply, so that only a leftover
    // cancel could disturb the next check.
    server.Reply(kUpdateFile, "[APPLICATION]\r\nVersion=2.0\r\n");
    messages.messages.clear();
    services.CheckForUpdates(false);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"There's no new updates for this application!"});
}

TEST_F(PublisherServicesTest, AnUpdateFoundByTheTickClosesTheProgramAfterConsent) {
    server.Reply(kNewsScript, "OK");
    server.Reply(kUpdateFile, "[APPLICATION]\r\nVersion=2.1\r\n");
    folder.Write("Updater.exe", "x");
    // The answers are queued beforehand because the questions come up while the tick is running.
    messages.questionAnswers = {true, true};
    Services().CheckNewsAndUpdates();
    ASSERT_EQ(launcher.launches.size(), 1u);
    // The updater receives the address of the update folder, not that of the file the check has
    // read.
    EXPECT_EQ(launcher.launches[0].arguments,
              (std::vector<std::string>{server.Url("/liveupdate/parafold/"), "2.0", "A"}));
    EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

TEST(BrandingLastNewsIdStoreTest, TheIdLivesInTheBrandingFileWhenThereIsOne) {
    test::TempDir folder;
    BrandingLastNewsIdStore store(folder.path());
    EXPECT_EQ(store.ReadLastNewsId(), "");
    // Without a branding file the id is dropped silently: the call does not fail and, as checked
    // next, creates nothing.
    store.StoreLastNewsId("12");
    EXPECT_FALSE(std::filesystem::exists(folder / "dbsettings.dat"))
        << "no branding file is created";

    const auto plain = folder.Write("plain.txt", "<%%BranderType%%>Gold<%%/BranderType%%>\r\n");
    // The store works on the encrypted form, so the plain text is encrypted into place first. It
    // holds no news id yet, and the next call has to add one.
    AesEncryptFile(plain, folder / "dbsettings.dat");
    store.StoreLastNewsId("57");
    EXPECT_EQ(store.ReadLastNewsId(), "57");
    store.StoreLastNewsId("3");
    // A second store object reads the id, which proves that it reached the disk. Going from 57 to
    // 3 also shows that the store does not compare ids; deciding what is newer is left to others.
    EXPECT_EQ(BrandingLastNewsIdStore(folder.path()).ReadLastNewsId(), "3");
}

}  // namespace
}  // namespace pf
