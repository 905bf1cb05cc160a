// Nothing locks the user out: while a request waits for a server that accepted it and never
// answers, the user's run, scan, settings load and update check all work; the silence ends the
// request after the read time-out; Cancel and closing the window end it at once. Each request
// waits on a thread beside the window; the tests wait for what the window reports, never for
// a time.

#include <gtest/gtest.h>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "LocalHttpServer.h"
#include "aeslib/BrandingPassPhrase.h"
#include "branding/Branding.h"
#include "common/AesFile.h"
#include "config/TagDocument.h"
#include "gui/WorkUnderWay.h"
#include "helpers/WindowFixture.h"
#include "services/HttpClient.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using Kind = test::RecordingMessages::Kind;

// Two things are tested: the table of rules in WorkUnderWay, on its own, and a real MainWindow
// whose news server stays silent while a second local server answers update requests. The fixture
// writes the branding file first, so that the window's news requests go to the silent server. The
// window tests arm WhileTheRequestWaits before they set off a request, because a click on the news
// button returns only when the request has ended. The armed work then runs from the event loop in
// the middle of the wait and sets ranDuringWait.
constexpr auto kReadTimeout = std::chrono::milliseconds(1500);
const std::string kUpdateFile = "/liveupdate/parafold/mainappupdate.inf";
const std::string kTrouble = "There is a trouble accessing the news site. Contact your provider.";

// ---------------------------------------------------------------------------------------------
// Which work may start beside which

TEST(WorkUnderWay, OnlyASecondStartOfTheSameKindOrAClashIsRefused) {
    using K = WorkKind;
    // Each row names one kind under way and the kinds it keeps from starting; a kind left out must
    // be let through. The relation is not symmetric: a scan under way refuses a run, while a run
    // under way refuses just another run, so a scan may begin beside it.
    const struct {
        K underWay;
        std::vector<K> refused;
    } cases[] = {
        {K::StartupCheck, {K::StartupCheck}},
        {K::NewsRequest, {K::NewsRequest}},
        {K::UpdateCheck, {K::UpdateCheck}},
        {K::Run, {K::Run}},
        // A run takes the article list and the options as they stand: not half built.
        {K::Scan, {K::Scan, K::SettingsLoad, K::Run}},
        {K::SettingsLoad, {K::SettingsLoad, K::Scan, K::Run}},
    };
    const K all[] = {K::Run,          K::Scan,        K::SettingsLoad,
                     K::StartupCheck, K::NewsRequest, K::UpdateCheck};
    for (const auto& c : cases) {
        WorkUnderWay work;
        const WorkUnderWay::Scope scope(work, c.underWay);
        for (const K wanted : all) {
            const bool refused =
                std::find(c.refused.begin(), c.refused.end(), wanted) != c.refused.end();
            // The refusal names the work that blocks, not the work that was wanted: with a scan
            // under way, asking for a run gives the scan's message.
            const auto refusal = work.Refusal(wanted);
            EXPECT_EQ(refusal.has_value(), refused)
                << UnderWayMessage(c.underWay) << " / " << static_cast<int>(wanted);
            if (refusal) {
                EXPECT_EQ(*refusal, UnderWayMessage(c.underWay));
            }
        }
    }
    WorkUnderWay work;
    {
        // The request begins first, yet the run is listed first, so UnderWay does not report in
        // order of starting. Both scopes end with the block, and nothing may be left under way
        // after it.
        const WorkUnderWay::Scope request(work, K::NewsRequest);
        const WorkUnderWay::Scope run(work, K::Run);
        EXPECT_EQ(work.UnderWay(), (std::vector<K>{K::Run, K::NewsRequest}));
    }
    EXPECT_FALSE(work.Any());
    // A run and a scan add nothing to the waiting text, so this pair gives an empty string. Texts
    // that do appear are joined by two spaces.
    EXPECT_EQ(WaitingStatus({K::Run, K::Scan}), "");
    EXPECT_EQ(WaitingStatus({K::Run, K::StartupCheck, K::UpdateCheck}),
              "Checking for news and updates...  Waiting for the update server...");
    EXPECT_EQ(UnderWayMessage(K::NewsRequest), "A news request is still waiting for the server.");
    EXPECT_EQ(UnderWayMessage(K::Run), "A run is under way.");
}

// ---------------------------------------------------------------------------------------------
// The window against a news server that never answers

class SilentNewsServer : public ::testing::Test {
protected:
    SilentNewsServer() {
        updates.Reply(kUpdateFile, "[APPLICATION]\r\nName=Parafold\r\nVersion=2.0\r\n");
        std::string document;
        for (const auto& [tag, value] : std::vector<std::pair<std::string, std::string>>{
                 {"BranderCode", "PF-CODE"},
                 {"BranderType", "Master"},
                 {"MasterNewsBaseURL", silent.Url("/news")},
                 {"MasterPublID", "pub-7"},
             }) {
            document += TagEntry(tag, value) + "\r\n";
        }
        EncryptToContainerFile(document, appFolder / kBrandingFileName, BrandingPassPhrase());
        data.Write("in/one.txt", "p1\r\np2\r\n");
        data.Write("in/two.txt", "p3\r\n\r\np4\r\n");
        fs::create_directories(data.path() / "out");
    }

    // Tests that rely on the silence keep the short default. Those that end the wait themselves
    // pass a minute, so that the time-out cannot be what ended it.
    void StartWindow(std::chrono::milliseconds readTimeout = kReadTimeout) {
        auto options = test::MakeWindowOptions(appFolder.path(), fakes);
        options.updateBaseUrl = updates.Url("/liveupdate/parafold/");
        options.timerAllowed = true;
        options.httpReadTimeout = readTimeout;
        window = std::make_unique<MainWindow>(std::move(options));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Each test starts the start-up check itself, when it wants it.
        window->NewsTimer()->stop();
    }

    template <typename T>
    T* Find(const char* name) const {
        T* widget = window->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(widget, nullptr) << "no control named " << name;
        return widget;
    }

    // Presses the button whichever wizard page shows it.
    void Click(const char* name) const {
        auto* button = Find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        // click() does nothing on a disabled button, so without this check a test would go on as
        // if the button had been pressed.
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }

    // Runs the event loop until exactly `count` requests wait for their servers.
    void WaitForWaitingRequests(int count) const {
        QEventLoop loop;
        const auto check = [&] {
            if (window->Http().activeRequests() == count) {
                loop.quit();
            }
        };
        QObject::connect(window.get(), &MainWindow::workChanged, &loop, check);
        QTimer::singleShot(60000, &loop, [&] {
            ADD_FAILURE() << "never " << count << " waiting requests";
            loop.quit();
        });
        if (window->Http().activeRequests() != count) {
            loop.exec();
        }
    }

    std::vector<std::string> OutputFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(data.path() / "out")) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order, so the names are sorted before a test compares
        // them with a list.
        std::sort(names.begin(), names.end());
        return names;
    }

    test::SilentServer silent;
    test::LocalHttpServer updates;
    test::TempDir appFolder;
    test::TempDir data;
    test::FakeUi fakes;
    std::unique_ptr<MainWindow> window;
};

TEST_F(SilentNewsServer, TheUsersWorkGoesOnWhileTheStartUpRequestWaitsAndTheSilenceEndsIt) {
    StartWindow();
    // A settings file to load later: swap two paragraphs into three articles named "saved".
    window->SetText(SettingsText::InputFolder, (data.path() / "in").string());
    window->SetText(SettingsText::OutputFolder, (data.path() / "out").string());
    window->SetText(SettingsText::Keyword, "saved");
    window->SetCheckBox(SettingsCheckBox::Swap, true);
    window->SetCount(SettingsCount::ParagraphsPerArticle, 2);
    window->SetCount(SettingsCount::ArticlesToWrite, 3);
    const std::string settings = (data.path() / "run.set").string();
    fakes.dialogs->saveAnswers.push_back(settings);
    Click("btnSave");
    window->SetText(SettingsText::Keyword, "changed");
    window->SetText(SettingsText::InputFolder, "");
    fakes.messages->messages.clear();

    window->NewsTimer()->start(0);
    WaitForWaitingRequests(1);
    auto* status = Find<QLabel>("lblWaiting");
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text().toStdString(), "Checking for news and updates...");
    EXPECT_TRUE(Find<QPushButton>("btnCancelRequest")->isVisible());

    // A scan.
    fakes.dialogs->folderAnswers.push_back((data.path() / "in").string());
    QSignalSpy scanEnded(window.get(), &MainWindow::scanEnded);
    Click("btnInput");
    ASSERT_TRUE(scanEnded.wait(60000));
    EXPECT_EQ(window->SourceArticles().size(), 2u);

    // A settings load.
    fakes.dialogs->openAnswers.push_back(settings);
    // The settings name the input folder and the synonym list: the load ends with its scan and
    // the list's reading.
    Click("btnLoad");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto texts = fakes.messages->Texts();
            return std::find(texts.begin(), texts.end(), "Configuration loaded successfully!") !=
                   texts.end();
        },
        60000));
    EXPECT_EQ(window->Text(SettingsText::Keyword), "saved");

    // A run.
    QSignalSpy runEnded(window.get(), &MainWindow::runEnded);
    Click("btnFinish");
    ASSERT_TRUE(runEnded.wait(60000));
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"saved1.txt", "saved2.txt", "saved3.txt"}));

    // An update check of its own, answered while the news request still waits.
    QSignalSpy requestEnded(window.get(), &MainWindow::requestEnded);
    Click("btnUpdate");
    ASSERT_TRUE(requestEnded.wait(60000));
    EXPECT_EQ(updates.RequestsFor(kUpdateFile).size(), 1u);
    EXPECT_EQ(window->Http().activeRequests(), 1) << "the start-up request ended meanwhile";

    // The silence ends the request: no message of its own, then the silent update check.
    test::WaitUntilIdle(*window);
    EXPECT_EQ(fakes.messages->Texts(),
              (std::vector<std::string>{"Configuration loaded successfully!",
                                        "There's no new updates for this application!"}));
    EXPECT_EQ(updates.RequestsFor(kUpdateFile).size(), 2u);
    EXPECT_FALSE(Find<QLabel>("lblWaiting")->isVisible());
}

// A request that never gets its answer takes nothing from a run: the run writes its files
// while the request waits, and Stop ends it.
TEST_F(SilentNewsServer, ARunGoesOnWhileARequestNeverAnswersAndStopEndsIt) {
    StartWindow(std::chrono::minutes(1));
    QSignalSpy scanEnded(window.get(), &MainWindow::scanEnded);
    window->SetText(SettingsText::InputFolder, (data.path() / "in").string());
    window->ScanInputFolder((data.path() / "in").string());
    ASSERT_TRUE(scanEnded.wait(60000));
    window->SetText(SettingsText::OutputFolder, (data.path() / "out").string());
    window->SetText(SettingsText::Keyword, "long");
    window->SetCheckBox(SettingsCheckBox::Swap, true);
    window->SetCount(SettingsCount::ParagraphsPerArticle, 1);
    window->SetCount(SettingsCount::ArticlesToWrite, 1000000);

    Click("btnNews");
    WaitForWaitingRequests(1);
    QSignalSpy runEnded(window.get(), &MainWindow::runEnded);
    Click("btnFinish");
    test::WaitForSavedArticles(*window, 50);
    EXPECT_GE(OutputFiles().size(), 50u);
    Click("bsSkinButton5");
    ASSERT_TRUE(runEnded.wait(60000));
    EXPECT_LT(OutputFiles().size(), 1000000u);
    EXPECT_EQ(window->Http().activeRequests(), 1) << "the request is still waiting";

    Click("btnCancelRequest");
    test::WaitUntilIdle(*window);
    EXPECT_TRUE(fakes.messages->messages.empty()) << fakes.messages->Texts().front();
}

TEST_F(SilentNewsServer, CheckNewsEndsWithTheTroubleMessageAndIsNotStartedTwice) {
    StartWindow();
    Click("btnNews");
    WaitForWaitingRequests(1);
    EXPECT_EQ(Find<QLabel>("lblWaiting")->text().toStdString(), "Waiting for the news server...");
    Click("btnNews");
    EXPECT_EQ(fakes.messages->messages,
              (std::vector<test::RecordingMessages::Message>{
                  {Kind::Warning, "A news request is still waiting for the server."}}));
    test::WaitUntilIdle(*window);
    // The failed listing is told, then that there is no news, as for a dropped connection.
    EXPECT_EQ(fakes.messages->Texts(),
              (std::vector<std::string>{"A news request is still waiting for the server.", kTrouble,
                                        "There's no news for this application!"}));
    EXPECT_FALSE(window->LongWorkUnderWay());
}

TEST_F(SilentNewsServer, CancelEndsTheWaitWithoutAMessage) {
    StartWindow(std::chrono::minutes(1));
    Click("btnNews");
    WaitForWaitingRequests(1);
    Click("btnCancelRequest");
    test::WaitUntilIdle(*window);
    EXPECT_TRUE(fakes.messages->messages.empty()) << fakes.messages->Texts().front();
    EXPECT_FALSE(Find<QLabel>("lblWaiting")->isVisible());

    // The start-up check cancelled in its news request goes on to its update check.
    window->NewsTimer()->start(0);
    WaitForWaitingRequests(1);
    Click("btnCancelRequest");
    test::WaitUntilIdle(*window);
    EXPECT_EQ(updates.RequestsFor(kUpdateFile).size(), 1u);
    EXPECT_TRUE(fakes.messages->messages.empty());
}

// The news list and the update check wait side by side: the Cancel ends the one it names and
// leaves the other waiting, which the line then names.
TEST_F(SilentNewsServer, EachCancelEndsOnlyItsOwnRequest) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    updates.Reply(kUpdateFile, [released](const test::RecordedRequest&) {
        released.wait();
        return test::CannedReply{200, "[APPLICATION]\r\nVersion=2.0\r\n", {}, 0};
    });
    StartWindow(std::chrono::minutes(1));
    Click("btnNews");
    Click("btnUpdate");
    WaitForWaitingRequests(2);
    auto* status = Find<QLabel>("lblWaiting");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return status->text() ==
                   QStringLiteral("Waiting for the update server...  (1 more waiting)");
        },
        60000))
        << status->text().toStdString();
    Click("btnCancelRequest");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return status->text() == QStringLiteral("Waiting for the news server..."); }, 60000))
        << status->text().toStdString();
    EXPECT_EQ(window->Http().activeRequests(), 1) << "the news request still waits";
    release.set_value();
    Click("btnCancelRequest");
    test::WaitUntilIdle(*window);
    EXPECT_TRUE(fakes.messages->messages.empty()) << fakes.messages->Texts().front();
    EXPECT_EQ(window->Http().activeRequests(), 0);
}

TEST_F(SilentNewsServer, ClosingTheWindowDuringTheWaitClosesItAtOnce) {
    StartWindow(std::chrono::minutes(1));
    Click("btnNews");
    WaitForWaitingRequests(1);
    EXPECT_FALSE(window->close());  // the request is cancelled first
    test::WaitUntilIdle(*window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
    EXPECT_TRUE(fakes.messages->messages.empty()) << fakes.messages->Texts().front();
    EXPECT_EQ(window->Http().activeRequests(), 0);
}

}  // namespace
}  // namespace pf
