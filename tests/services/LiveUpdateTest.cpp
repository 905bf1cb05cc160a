#include "services/LiveUpdate.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <filesystem>
#include <string>
#include <vector>

#include "LocalHttpServer.h"
#include "ServiceFakes.h"
#include "WaitingRequests.h"
#include "support/RecordingFakes.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using test::CannedReply;
using test::LocalHttpServer;
using test::RecordingLauncher;
using test::RecordingMessages;
using test::TempDir;

std::string Description(const std::string& version) {
    return "[APPLICATION]\r\nName=Parafold\r\nVersion=" + version + "\r\n";
}

TEST(UpdateVersions, OfferedVersionsComparedAsNumbers) {
    struct Case {
        std::string offered;
        bool newer;
    };
    // The offered text must be one whole decimal number to count. "2.1.3", "2,1" and "2.1x" would
    // look newer if reading stopped at the first odd character, and "inf" would beat any version
    // if it were accepted.
    const std::vector<Case> cases{
        {"2.0", false}, {"2.00", false}, {"1.9", false},   {"2.01", true}, {"2.1", true},
        {"10", true},   {"10.0", true},  {"2.1.3", false}, {"2,1", false}, {"", false},
        {"abc", false}, {"2.1x", false}, {"-3", false},    {"inf", false}, {"nan", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNewerVersion(c.offered, "2.0"), c.newer) << c.offered;
    }
    // Versions are plain numbers, not dotted parts: 2.10 is 2.1, so a release 2.10 is not newer
    // than 2.1, while 2.01 is newer than 2.0.
    EXPECT_EQ(VersionNumber("2.10"), VersionNumber("2.1"));
    EXPECT_FALSE(IsNewerVersion("2.10", "2.1"));
    // Near 2 a 32-bit float has steps of about 0.00000024, so 2.0000001 rounds to exactly 2.0. In
    // double precision it would count as newer.
    EXPECT_FALSE(IsNewerVersion("2.0000001", "2.0")) << "compared as 32-bit numbers";
}

TEST(UpdateIni, VersionOfTheApplicationSection) {
    struct Case {
        std::string text;
        std::string version;
    };
    const std::vector<Case> cases{
        {"[APPLICATION]\r\nName=X\r\nVersion=2.1\r\n", "2.1"},
        {"[application]\nversion = 2.10 \n", "2.10"},
        {"[OTHER]\nVersion=9\n[APPLICATION]\nVersion=3.0\n", "3.0"},
        {"[APPLICATION]\nName=X\n[OTHER]\nVersion=9\n", ""},
        {"Version=9\n", ""},
        {"; comment\n[APPLICATION]\n;Version=9\nVersion=\"2.5\"", "2.5"},
        {"\xEF\xBB\xBF[APPLICATION]\r\nVersion=2.1\r\n", "2.1"},  // saved with a byte-order mark
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IniStringFromText(c.text, "APPLICATION", "Version"), c.version) << c.text;
    }
}

class LiveUpdateTest : public ::testing::Test {
protected:
    // The close callback counts in the fixture through this, so an updater must not outlive its
    // test.
    LiveUpdate Updater(const std::string& baseUrl) {
        return LiveUpdate(folder.path(), baseUrl, client, messages, launcher, [this] { ++closes; });
    }
    std::string BaseUrl() const { return server.Url("/liveupdate/parafold/"); }
    std::filesystem::path LocalFile() const { return folder / "mainappupdate.inf"; }
    void OfferVersion(const std::string& version) {
        server.Reply("/liveupdate/parafold/mainappupdate.inf", Description(version));
    }
    void PutUpdater() { folder.Write("Updater.exe", "#!/bin/sh\n"); }

    TempDir folder;
    LocalHttpServer server;
    HttpClient client;
    RecordingMessages messages;
    RecordingLauncher launcher;
    int closes = 0;
};

TEST_F(LiveUpdateTest, ANewerVersionStartsTheUpdaterWithItsThreeArgumentsAndCloses) {
    OfferVersion("2.10");
    PutUpdater();
    // The first answer accepts the download, the second the closing of the program; both are
    // needed before the updater starts.
    messages.questionAnswers = {true, true};
    auto update = Updater(BaseUrl());
    update.CheckForUpdates(false);

    // The texts are compared exactly, including the unusual \n\r order of the line break in the
    // second question.
    EXPECT_EQ(
        messages.messages,
        (std::vector<RecordingMessages::Message>{
            {RecordingMessages::Kind::Question,
             "There is a new update: (version 2.10) available for your application!. Do you want "
             "download this update now?"},
            {RecordingMessages::Kind::Question,
             "To update your software the application will close to\n\rreplace some files. Do you "
             "want to update now?"}}));
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_EQ(launcher.launches[0].program, (folder / "Updater.exe").string());
    // The updater receives the base URL, the running version and "A". The version passed is the
    // current 2.0, not the offered 2.10.
    EXPECT_EQ(launcher.launches[0].arguments, (std::vector<std::string>{BaseUrl(), "2.0", "A"}));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(test::ReadBytes(LocalFile()), Description("2.10"));
    const auto requests = server.RequestsFor("/liveupdate/parafold/mainappupdate.inf");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].version, "HTTP/1.1");
}

TEST_F(LiveUpdateTest, ASilentCheckThatFindsAnUpdateAsksAllTheSame) {
    OfferVersion("3");
    // One refusal is enough: a no to the first question ends the check, so the second is not
    // asked. Silence does not suppress this question.
    messages.questionAnswers = {false};
    Updater(BaseUrl()).CheckForUpdates(true);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, RecordingMessages::Kind::Question);
    EXPECT_TRUE(launcher.launches.empty());
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(std::filesystem::exists(LocalFile())) << "the downloaded file stays";
}

TEST_F(LiveUpdateTest, TheAnswersDecideWhetherTheUpdaterStarts) {
    OfferVersion("2.5");
    // Cancel at the second question: no launch, no further message.
    PutUpdater();
    messages.questionAnswers = {true, false};
    Updater(BaseUrl()).CheckForUpdates(false);
    EXPECT_EQ(messages.messages.size(), 2u);
    EXPECT_TRUE(launcher.launches.empty());
    EXPECT_EQ(closes, 0);

    // Without Updater.exe: the warning, and the program stays open.
    std::filesystem::remove(folder / "Updater.exe");
    // The recorder still holds the two questions of the first half, which would spoil the count
    // below.
    messages.messages.clear();
    // A single answer suffices, since the missing updater is reported after the first yes and in
    // place of the second question.
    messages.questionAnswers = {true};
    Updater(BaseUrl()).CheckForUpdates(false);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1],
              (RecordingMessages::Message{
                  RecordingMessages::Kind::Warning,
                  "The updater module is missing. Please reinstall again the current version!"}));
    EXPECT_TRUE(launcher.launches.empty());
    EXPECT_EQ(closes, 0);
}

TEST_F(LiveUpdateTest, NoUpdateIsToldOnlyWhenNotSilent) {
    const RecordingMessages::Message noUpdates{RecordingMessages::Kind::Information,
                                               "There's no new updates for this application!"};
    // An equal version, an older one, two that are not whole numbers and an empty one all end as
    // no update, not as an error.
    for (const std::string version : {"2.0", "1.5", "2.1.3", "2,1", ""}) {
        OfferVersion(version);
        messages.messages.clear();
        // The silent check goes first, so the list is still empty when the second check adds its
        // one message.
        Updater(BaseUrl()).CheckForUpdates(true);
        EXPECT_TRUE(messages.messages.empty()) << version;
        Updater(BaseUrl()).CheckForUpdates(false);
        EXPECT_EQ(messages.messages, std::vector<RecordingMessages::Message>{noUpdates}) << version;
    }
    EXPECT_TRUE(launcher.launches.empty());
}

TEST_F(LiveUpdateTest, AMissingDescriptionLeavesNoFileBehind) {
    // 9.0 is newer than 2.0, so if the failed download left this old file in place, it would be
    // read and offered as an update.
    folder.Write("mainappupdate.inf", Description("9.0"));  // from an earlier check
    auto update = Updater(BaseUrl());                       // the server has no such file: 404
    update.CheckForUpdates(false);
    EXPECT_FALSE(std::filesystem::exists(LocalFile()));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"There's no new updates for this application!"});
    // Listing the whole folder also catches a temporary file under another name, which a test for
    // LocalFile alone would miss.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        left.push_back(entry.path().filename().string());
    }
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(left.empty()) << left.front();

    // An unreachable server counts the same.
    messages.messages.clear();
    Updater(test::RefusingUrl("/liveupdate/parafold/")).CheckForUpdates(true);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(LocalFile()));
}

TEST_F(LiveUpdateTest, ADescriptionWithAByteOrderMarkOffersItsVersion) {
    server.Reply("/liveupdate/parafold/mainappupdate.inf", "\xEF\xBB\xBF" + Description("2.1"));
    messages.questionAnswers = {false};
    Updater(BaseUrl()).CheckForUpdates(true);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{UpdateOfferQuestion("2.1")});
}

// A description of 200 MB, announced or streamed, is a failed download: nothing of it is
// written into the folder, and the check says there is no update.
TEST_F(LiveUpdateTest, AHugeDescriptionIsAFailureAndLeavesNothingBehind) {
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "announced" : "streamed");
        folder.Write("mainappupdate.inf", Description("9.0"));  // from an earlier check
        server.ReplyStreamed("/liveupdate/parafold/mainappupdate.inf",
                             {200u << 20, 256 * 1024, 0, announced});
        messages.messages.clear();
        Updater(BaseUrl()).CheckForUpdates(false);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"There's no new updates for this application!"});
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_TRUE(left.empty()) << left.front();
    }
    EXPECT_LT(server.StreamedBytes(), 100u << 20) << "the rest was never taken";
}

TEST_F(LiveUpdateTest, WithoutAnUpdateServerNothingIsRequested) {
    // The old file offers 9.0, but with an empty base URL the check stops before reading it. A
    // silent check says nothing; an open one names the missing server instead of claiming there
    // are no updates.
    folder.Write("mainappupdate.inf", Description("9.0"));
    auto update = Updater("");
    update.CheckForUpdates(true);
    EXPECT_TRUE(messages.messages.empty());
    update.CheckForUpdates(false);
    EXPECT_EQ(
        messages.Texts(),
        std::vector<std::string>{"No update server is configured for this copy of the program."});
    EXPECT_TRUE(launcher.launches.empty());
    EXPECT_EQ(update.FindUpdate().state, UpdateOffer::State::NoServer);
}

TEST_F(LiveUpdateTest, DownloadFileReplacesTheFileWholeOrRemovesIt) {
    server.Reply("/big", std::string(500000, 'b'));
    auto update = Updater(BaseUrl());
    // The old content is shorter than the new, and the comparison of all 500000 bytes shows that
    // nothing of it remains and nothing is cut off.
    const auto target = folder.Write("target.bin", "old");
    EXPECT_TRUE(update.DownloadFile(server.Url("/big"), target));
    EXPECT_EQ(test::ReadBytes(target), std::string(500000, 'b'));

    // A 404 removes the target that the download before had filled, so a caller never finds stale
    // content after a false result.
    EXPECT_FALSE(update.DownloadFile(server.Url("/nothing-here"), target));
    EXPECT_FALSE(std::filesystem::exists(target));

    // A folder that does not exist cannot take the file.
    EXPECT_FALSE(update.DownloadFile(server.Url("/big"), folder / "no-such-folder" / "x.inf"));
}

TEST_F(LiveUpdateTest, ClosingTheWindowDuringTheDownloadEndsTheCheckSilently) {
    test::SilentServer silent;
    test::WaitingRequests waiting(client);
    std::jthread closer([&] {
        waiting.WaitFor(1);
        client.Close();  // the window closes while the description downloads
    });
    auto update = Updater(silent.Url("/liveupdate/parafold/"));
    update.CheckForUpdates(false);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(LocalFile()));
    EXPECT_FALSE(update.checking());
}

TEST_F(LiveUpdateTest, ASecondCheckWhileOneWaitsIsNotStarted) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The description is answered only once the second check has been tried.
    server.Reply("/liveupdate/parafold/mainappupdate.inf",
                 [released](const test::RecordedRequest&) {
                     released.wait();
                     return CannedReply{200, Description("2.0"), {}, 0};
                 });
    auto update = Updater(BaseUrl());
    test::WaitingRequests waiting(client);
    bool firstRan = false;
    std::jthread first([&] { firstRan = update.CheckForUpdates(false); });
    waiting.WaitFor(1);
    EXPECT_TRUE(update.checking());
    // The user clicks "Check Updates" meanwhile: refused at once, and it says so.
    EXPECT_FALSE(update.CheckForUpdates(false));
    release.set_value();
    first.join();
    EXPECT_TRUE(firstRan);
    EXPECT_FALSE(update.checking());
    EXPECT_EQ(server.RequestsFor("/liveupdate/parafold/mainappupdate.inf").size(), 1u);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"There's no new updates for this application!"});
}

}  // namespace
}  // namespace pf
