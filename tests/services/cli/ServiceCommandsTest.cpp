/*
 * Runs the news and update commands in process through cli::RunCli, against a local server and an
 * application folder of their own. Each fixture builds the full argument list, RunCommand captures
 * the exit code and both streams, and the tests compare these with the canned reply. Exit code 0
 * means the service answered, even with nothing to report, 1 a failed request or missing
 * configuration, and 2 bad usage.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "LocalHttpServer.h"
#include "cli/Cli.h"
#include "common/AesFile.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using test::CannedReply;
using test::LocalHttpServer;
using test::TempDir;

struct CliRun {
    // Starts at a value that no test expects, so a result that was never filled in can't pass for
    // success.
    int code = -1;
    std::string out;
    std::string err;
};

CliRun RunCommand(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.code = cli::RunCli(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// A branding file whose Platinum row points at the given news base URL.
void WriteBranding(const TempDir& folder, const std::string& branderType,
                   const std::string& newsBaseUrl) {
    const std::string document =
        "<%%ApplicationName%%>Test Writer<%%/ApplicationName%%>\r\n"
        "<%%BranderCode%%>TW-1<%%/BranderCode%%>\r\n"
        "<%%BranderType%%>" +
        branderType +
        "<%%/BranderType%%>\r\n"
        "<%%PlatinumNewsBaseURL%%>" +
        newsBaseUrl +
        "<%%/PlatinumNewsBaseURL%%>\r\n"
        "<%%PlatinumPublID%%>plat-pub<%%/PlatinumPublID%%>\r\n";
    // The commands read the encrypted dbsettings.dat, so the plain text is only a step on the way
    // and is removed again. A second call replaces the branding in the same folder.
    const auto plain = folder.Write("plain.txt", document);
    AesEncryptFile(plain, folder / "dbsettings.dat");
    std::filesystem::remove(plain);
}

class NewsCommandTest : public ::testing::Test {
protected:
    NewsCommandTest() { WriteBranding(folder, "Platinum", server.Url("/svc")); }
    // Takes the arguments by value in order to wrap them: {"show", "57"} becomes news show 57
    // --app-folder and the folder's path.
    CliRun News(std::vector<std::string> args) {
        args.insert(args.begin(), "news");
        args.push_back("--app-folder");
        args.push_back(folder.path().string());
        return RunCommand(args);
    }

    TempDir folder;
    LocalHttpServer server;
};

TEST_F(NewsCommandTest, ListPrintsOneRawRecordPerLine) {
    // The base URL ends in "/svc" without a slash, so this path also checks that one is put in
    // before the script name.
    server.Reply("/svc/getlastnews.php",
                 "2^Two $41^d2\xAF"
                 "1^One^d1\xAFOK");
    const CliRun run = News({"list"});
    EXPECT_EQ(run.code, 0) << run.err;
    // The records come out undecoded and in the server's order: "$41" stays as it is, and only the
    // separator and the closing OK are gone.
    EXPECT_EQ(run.out, "2^Two $41^d2\n1^One^d1\n");
    const auto requests = server.RequestsFor("/svc/getlastnews.php");
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].parts.size(), 6u);
    EXPECT_EQ(requests[0].parts[0].value, "plat-pub");
    EXPECT_EQ(requests[0].parts[1].value, "TW-1");
    EXPECT_EQ(requests[0].parts[2].value, "BP");
}

TEST_F(NewsCommandTest, LatestPrintsIdTabTitleOrNothing) {
    server.Reply("/svc/getlastnews.php", "57^Spring sale\xAFOK");
    CliRun run = News({"latest"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "57\tSpring sale\n");

    // A reply with no records is a success with empty output, not a failure.
    server.Reply("/svc/getlastnews.php", "OK");
    run = News({"latest"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "");
}

TEST_F(NewsCommandTest, ShowPrintsTheDecodedText) {
    // "$25" stands for the character with hex code 25, the percent sign, so "50$25 off" is printed
    // as "50% off".
    server.Reply("/svc/getnewsdetails.php", "<p>50$25 off</p>\xAFOK");
    const CliRun run = News({"show", "57"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "<p>50% off</p>\n");
    EXPECT_EQ(server.RequestsFor("/svc/getnewsdetails.php")[0].parts[3].value, "57");
}

TEST_F(NewsCommandTest, FailuresExitOneWithTheServiceMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string reply;
        std::string err;
    };
    // The text depends on the command as well as the reply: INVALIDNEWS is explained for show but
    // gives a bare exit code 1 for list. A reply that isn't recognised also fails without a
    // message.
    const std::vector<Case> cases{
        {{"list"},
         "INVALIDUSER",
         "There is a trouble with the Publisher Id. Contact your provider.\n"},
        {{"list"}, "INVALIDNEWS", ""},
        {{"latest"}, "CONNECTIONFAIL", ""},
        {{"show", "4"},
         "INVALIDNEWS",
         "There is a trouble with this news. Contact your provider.\n"},
        {{"show", "4"}, "<html>oops</html>", ""},
    };
    for (const auto& c : cases) {
        // Both scripts get the reply, so a case works whichever one its command asks.
        server.Reply("/svc/getlastnews.php", c.reply);
        server.Reply("/svc/getnewsdetails.php", c.reply);
        const CliRun run = News(c.args);
        EXPECT_EQ(run.code, 1) << c.reply;
        EXPECT_EQ(run.out, "") << c.reply;
        EXPECT_EQ(run.err, c.err) << c.reply;
    }
    // The status 500 must win over a body that would otherwise read as an empty but valid list.
    server.Reply("/svc/getlastnews.php", CannedReply{500, "OK", {}, 0});
    const CliRun run = News({"list"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "There is a trouble accessing the news site. Contact your provider.\n");
}

TEST_F(NewsCommandTest, NoRequestWithoutANewsRowAndBadUsageExitsTwo) {
    // The Platinum URL is still in the file, but the type "Free" doesn't select it, so no request
    // may go out.
    WriteBranding(folder, "Free", server.Url("/svc"));
    const CliRun free = News({"list"});
    EXPECT_EQ(free.code, 1);
    EXPECT_NE(free.err.find("names no news service"), std::string::npos) << free.err;
    EXPECT_TRUE(server.Requests().empty());

    // The cases are no subcommand, show without an id, an unknown subcommand and a surplus
    // argument. The branding is still "Free", which gives 1 for a well-formed list, so a 2 comes
    // from the usage check.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{}, {"show"}, {"fetch"}, {"list", "x"}}) {
        EXPECT_EQ(News(args).code, 2) << (args.empty() ? "" : args[0]);
    }
}

class UpdateCommandTest : public ::testing::Test {
protected:
    CliRun Check(const std::string& baseUrl) {
        return RunCommand(
            {"update", "check", "--app-folder", folder.path().string(), "--base-url", baseUrl});
    }
    TempDir folder;
    LocalHttpServer server;
};

TEST_F(UpdateCommandTest, SaysWhetherANewerVersionIsOffered) {
    const std::string base = server.Url("/liveupdate/parafold/");
    // 2.10 is offered as newer, while the plain 2.0 further down is not.
    server.Reply("/liveupdate/parafold/mainappupdate.inf",
                 "[APPLICATION]\r\nName=P\r\nVersion=2.10\r\n");
    CliRun run = Check(base);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "2.10\tupdate available\n");
    EXPECT_TRUE(std::filesystem::exists(folder / "mainappupdate.inf"));

    server.Reply("/liveupdate/parafold/mainappupdate.inf", "[APPLICATION]\r\nVersion=2.0\r\n");
    run = Check(base);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "There's no new updates for this application!\n");
}

TEST_F(UpdateCommandTest, AMissingFileOrServerIsNoUpdateAndExitsOne) {
    // A leftover file that names version 9 must not pass for an offer when the download fails; the
    // failed check removes it. The server has no reply set for the path and answers 404.
    folder.Write("mainappupdate.inf", "[APPLICATION]\r\nVersion=9\r\n");
    CliRun run = Check(server.Url("/liveupdate/parafold/"));
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "There's no new updates for this application!\n");
    EXPECT_NE(run.err.find("404"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "mainappupdate.inf"));

    run = Check("");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("no update server is configured"), std::string::npos) << run.err;
    // The one request is from the first check, so the second sent nothing.
    EXPECT_TRUE(server.Requests().size() == 1u);
}

}  // namespace
}  // namespace pf
