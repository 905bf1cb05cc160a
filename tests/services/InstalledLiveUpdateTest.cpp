/*
 * Runs the update check with the shipped files in one temporary directory and the user's files in
 * another, against a loopback HTTP server. Each test sets an offered version through Check, which
 * builds a fresh updater and runs it to its end. The outcome is then read from the recorded
 * messages and launches, the close counter and the files on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LocalHttpServer.h"
#include "services/LiveUpdate.h"
#include "support/RecordingFakes.h"
#include "support/TempDir.h"

// The live update of a copy installed by the package manager: it announces a newer version,
// starts nothing and writes nothing beside the executable.

namespace pf {
namespace {

namespace fs = std::filesystem;
using test::LocalHttpServer;
using test::RecordingLauncher;
using test::RecordingMessages;
using test::TempDir;

class InstalledLiveUpdateTest : public ::testing::Test {
protected:
    InstalledLiveUpdateTest() {
        // An updater left beside the shipped files must still never be started.
        shipped.Write("Updater.exe", "#!/bin/sh\n");
    }
    void Check(const std::string& offeredVersion, bool silent) {
        server.Reply("/liveupdate/parafold/mainappupdate.inf",
                     "[APPLICATION]\r\nVersion=" + offeredVersion + "\r\n");
        LiveUpdate update(folders, server.Url("/liveupdate/parafold/"), client, messages, launcher,
                          [this] { ++closes; });
        update.CheckForUpdates(silent);
    }
    fs::path UserFile() const { return folders.User / "mainappupdate.inf"; }

    TempDir shipped;
    TempDir home;
    // Built from the two directories above, so it must stay declared after them: members are
    // initialised in declaration order.
    AppFolders folders{shipped.path(), home / "data" / "parafold"};  // made on first use
    LocalHttpServer server;
    HttpClient client;
    RecordingMessages messages;
    RecordingLauncher launcher;
    int closes = 0;
};

TEST_F(InstalledLiveUpdateTest, ANewerVersionIsAnnouncedWithThePackageManagerAndNothingStarts) {
    // Silent or not, the announcement must appear once, because silence holds back just the answer
    // that there is nothing new.
    for (const bool silent : {false, true}) {
        messages.Clear();
        Check("2.10", silent);

        ASSERT_EQ(messages.messages.size(), 1u) << "silent " << silent;
        EXPECT_EQ(messages.messages[0].kind, RecordingMessages::Kind::Information);
        EXPECT_NE(messages.messages[0].text.find("(version 2.10)"), std::string::npos);
        EXPECT_NE(messages.messages[0].text.find("package manager"), std::string::npos);
    }
    EXPECT_TRUE(launcher.launches.empty());
    EXPECT_EQ(closes, 0);
}

TEST_F(InstalledLiveUpdateTest, TheDescriptionGoesToTheUsersFolderNeverBesideTheShippedFiles) {
    // 2.0 equals the running version, so nothing is announced, yet the downloaded description
    // stays in the user's folder.
    Check("2.0", false);

    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kNoNewUpdatesMessage});
    EXPECT_EQ(test::ReadBytes(UserFile()), "[APPLICATION]\r\nVersion=2.0\r\n");
    EXPECT_FALSE(fs::exists(shipped / "mainappupdate.inf"));
}

TEST_F(InstalledLiveUpdateTest, AUserFolderThatCannotBeMadeCountsAsNoUpdate) {
    // A plain file named data blocks the creation of data/parafold. The download then has nowhere
    // to go, and 3.0 is not announced although it is newer.
    home.Write("data", "a file where the folder should be");

    Check("3.0", false);

    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kNoNewUpdatesMessage});
    EXPECT_TRUE(launcher.launches.empty());
    EXPECT_FALSE(fs::exists(shipped / "mainappupdate.inf"));
}

}  // namespace
}  // namespace pf
