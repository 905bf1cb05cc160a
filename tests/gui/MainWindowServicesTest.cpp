// A publisher's copy talking to its news service and the update server, driven through the
// real main window: the news announced after start-up, the news button with the news window,
// and the update button that hands over to the updater. Both servers are one local HTTP server.

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LocalHttpServer.h"
#include "aeslib/BrandingPassPhrase.h"
#include "branding/Branding.h"
#include "common/AesFile.h"
#include "config/TagDocument.h"
#include "gui/MainWindow.h"
#include "gui/NewsWindow.h"
#include "helpers/FakeUi.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using Words = std::vector<std::string>;
using Kind = test::RecordingMessages::Kind;

// The window is given only the base address /news. These are the full paths the server has to see,
// so a matching request also proves that base and script name are joined with exactly one slash.
const std::string kNewsScript = "/news/getlastnews.php";
const std::string kDetailsScript = "/news/getnewsdetails.php";
const std::string kUpdateFile = "/liveupdate/parafold/mainappupdate.inf";
// Both questions are compared character for character, including the order \n\r in the second one.
// The 2.1 here is the version that the update test puts into the server's reply, so the two must
// change together.
const std::string kOfferQuestion =
    "There is a new update: (version 2.1) available for your application!. Do you want "
    "download this update now?";
const std::string kCloseQuestion =
    "To update your software the application will close to\n\rreplace some files. Do you want "
    "to update now?";

class MainWindowServices : public ::testing::Test {
protected:
    MainWindowServices() {
        // Version 2.0 is not newer than the running copy, so by default the update check has
        // nothing to offer. The update test replaces this reply with 2.1.
        server.Reply(kUpdateFile, "[APPLICATION]\r\nName=Parafold\r\nVersion=2.0\r\n");
        WriteBranding("");
    }

    // A Master copy whose news service is the local server; lastNewsId "" stores none.
    void WriteBranding(const std::string& lastNewsId) const {
        std::string document;
        for (const auto& [tag, value] : std::vector<std::pair<std::string, std::string>>{
                 {"BranderCode", "PF-CODE"},
                 {"BranderType", "Master"},
                 {"MasterNewsBaseURL", server.Url("/news")},
                 {"MasterPublID", "pub-7"},
             }) {
            document += TagEntry(tag, value) + "\r\n";
        }
        // An empty id leaves the entry out altogether instead of writing an empty one.
        // ReadLastNewsId then has to give "" for a file without the tag, which the last case of
        // the not-newer test relies on.
        if (!lastNewsId.empty()) {
            document += TagEntry("LastNewsId", lastNewsId) + "\r\n";
        }
        EncryptToContainerFile(document, appFolder / kBrandingFileName, BrandingPassPhrase());
    }

    // The slash at the end matters: the file name is appended to this address to give kUpdateFile,
    // and the updater receives the same text, slash included, as its first argument.
    std::string UpdateBaseUrl() const { return server.Url("/liveupdate/parafold/"); }

    // ASSERT_TRUE ends only this function when it fails, and it can be used here because the
    // function returns void.
    void StartWindow(bool timerAllowed) {
        auto options = test::MakeWindowOptions(appFolder.path(), fakes);
        options.updateBaseUrl = UpdateBaseUrl();
        options.timerAllowed = timerAllowed;
        window = std::make_unique<MainWindow>(std::move(options));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // True once the tick has run (the news timer's own two seconds), asked the update server
    // (its last step) and ended.
    bool WaitForTickToEnd(size_t updateChecksBefore) const {
        QSignalSpy ended(window.get(), &MainWindow::requestEnded);
        if (!ended.wait(60000)) {
            return false;
        }
        return server.RequestsFor(kUpdateFile).size() > updateChecksBefore &&
               !window->LongWorkUnderWay();
    }

    QLabel* Hint() const { return window->findChild<QLabel*>(QStringLiteral("LMDMessageHint1")); }
    bool HintShown() const { return Hint() != nullptr && Hint()->isVisible(); }

    QToolButton* Button(const char* name) const {
        auto* button = window->findChild<QToolButton*>(QString::fromUtf8(name));
        // ASSERT_NE cannot be used in a function that returns a value, so a missing button is
        // reported here and null is still returned.
        EXPECT_NE(button, nullptr) << "no button " << name;
        return button;
    }

    static void ClickRow(NewsWindow& news, int row) {
        // visualItemRect gives viewport coordinates, and an item view takes its mouse clicks
        // through the viewport, so the click has to go there and not to the list itself.
        const QRect rect = news.itemList->visualItemRect(news.itemList->topLevelItem(row));
        QTest::mouseClick(news.itemList->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Members are destroyed in reverse order, so the window goes first, while the fakes, the
    // folder and the server it works with still exist.
    test::LocalHttpServer server;
    test::TempDir appFolder;
    test::FakeUi fakes;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowServices,
       AfterStartUpANewerNewsItemIsAnnouncedAtTheNewsButtonThenUpdatesAreChecked) {
    WriteBranding("57");
    // An item is its id and title separated by ^ and closed by the byte AF; OK ends the reply. Id
    // 58 is above the stored 57, so the item counts as new.
    server.Reply(kNewsScript, "58^Spring sale\xAFOK");
    StartWindow(true);
    EXPECT_TRUE(window->NewsTimer()->isActive());
    EXPECT_TRUE(server.Requests().empty()) << "nothing is asked before the tick";

    // The real two seconds of the news timer.
    ASSERT_TRUE(WaitForTickToEnd(0));
    EXPECT_FALSE(window->NewsTimer()->isActive());

    const auto requests = server.Requests();
    // Exactly two requests, news first and then the update file: announcing an item does not fetch
    // its details.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, kNewsScript);
    ASSERT_EQ(requests[0].parts.size(), 6u);
    EXPECT_EQ(requests[0].parts[0].value, "pub-7");
    EXPECT_EQ(requests[0].parts[1].value, "PF-CODE");
    EXPECT_EQ(requests[0].parts[2].value, "BM");
    EXPECT_EQ(requests[0].parts[3].name, "conttype");
    // The tick asks with lastcode, whereas the news button asks the same script with all.
    EXPECT_EQ(requests[0].parts[3].value, "lastcode");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].path, kUpdateFile);

    ASSERT_TRUE(HintShown());
    EXPECT_EQ(Hint()->text(), QStringLiteral("You've Got A Message!\nSpring sale"));
    // Its top right corner lies at the centre of the news button.
    QToolButton* newsButton = Button("btnNews");
    // The hint's position is compared in screen coordinates. Adding the full width gives the right
    // edge, which rect().topRight() would miss by one pixel: at x 300 and width 200 the edge is
    // 500, but topRight gives 499.
    const QPoint centre = newsButton->mapToGlobal(newsButton->rect().center());
    EXPECT_EQ(Hint()->pos() + QPoint(Hint()->width(), 0), centre);

    // The silent check found no newer version, and the check stored nothing.
    EXPECT_TRUE(fakes.messages->messages.empty());
    EXPECT_TRUE(fakes.launcher->launches.empty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ReadLastNewsId(appFolder.path()), "57");
}

TEST_F(MainWindowServices, ANewsItemThatIsNotNewerIsNotAnnounced) {
    // An equal id, a lower id and a reply without items. Only a higher id than the stored one is
    // announced, so 58 against 58 stays silent.
    const struct {
        std::string stored;
        std::string reply;
    } cases[] = {
        {"58", "58^Same item\xAFOK"},
        {"58", "12^Older item\xAFOK"},
        {"", "OK"},  // the service has no news
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        WriteBranding(c.stored);
        server.Reply(kNewsScript, c.reply);
        // The server keeps its record from one case to the next, so the counts are compared with
        // those taken before this window started.
        const size_t newsBefore = server.RequestsFor(kNewsScript).size();
        const size_t updatesBefore = server.RequestsFor(kUpdateFile).size();
        StartWindow(true);
        ASSERT_TRUE(window->NewsTimer()->isActive());
        window->NewsTimer()->start(0);  // the first test waits the full two seconds
        ASSERT_TRUE(WaitForTickToEnd(updatesBefore));

        // The news was really asked for, so the missing hint comes from the comparison of ids and
        // not from a skipped request.
        EXPECT_EQ(server.RequestsFor(kNewsScript).size(), newsBefore + 1);
        EXPECT_FALSE(HintShown());
        EXPECT_TRUE(fakes.messages->messages.empty());
        EXPECT_EQ(ReadLastNewsId(appFolder.path()), c.stored);
        // The old window must be gone before the next case rewrites its branding file; assigning a
        // new one in StartWindow would build the second while the first still lived.
        window.reset();
    }
}

TEST_F(MainWindowServices, TheNewsButtonListsTheNewsAndTheOpenedItemIsStoredInTheBrandingFile) {
    WriteBranding("3");
    server.Reply(kNewsScript,
                 "3^Third news^3 March 2025\xAF"
                 "2^Second news^2 March 2025\xAFOK");
    server.Reply(kDetailsScript, "<p>Big <b>news</b> 50$25 off</p>\xAFOK");
    StartWindow(false);
    ASSERT_TRUE(Button("btnNews")->isVisible());

    bool newsWindowDriven = false;
    fakes.modal->handlers.push_back([&](QDialog& dialog) {
        auto* news = dynamic_cast<NewsWindow*>(&dialog);
        EXPECT_NE(news, nullptr) << "the modal window is not the news window";
        if (news == nullptr) {
            return int(QDialog::Rejected);
        }
        news->show();
        EXPECT_EQ(news->itemList->topLevelItemCount(), 2);
        if (news->itemList->topLevelItemCount() != 2) {
            return int(QDialog::Rejected);
        }
        EXPECT_EQ(news->itemList->topLevelItem(0)->text(NewsWindow::kTitleColumn),
                  QStringLiteral("Third news"));
        EXPECT_EQ(news->itemList->topLevelItem(1)->text(NewsWindow::kPublishedColumn),
                  QStringLiteral("2 March 2025"));
        EXPECT_TRUE(news->newsText->toPlainText().isEmpty());

        // Opening the older item shows its text and lowers the stored id to it.
        QSignalSpy fetched(news, &NewsWindow::textFetched);
        ClickRow(*news, 1);
        EXPECT_TRUE(fetched.wait(60000));
        EXPECT_EQ(news->newsText->toPlainText(), QStringLiteral("Big news 50% off"));
        EXPECT_EQ(ReadLastNewsId(appFolder.path()), "2");

        QTest::mouseClick(news->closeButton, Qt::LeftButton);
        newsWindowDriven = true;
        return news->result();
    });
    QTest::mouseClick(Button("btnNews"), Qt::LeftButton);
    test::WaitUntilIdle(*window);

    EXPECT_TRUE(newsWindowDriven);
    EXPECT_EQ(fakes.modal->titles, Words{"News"});
    EXPECT_TRUE(fakes.messages->messages.empty());
    const auto list = server.RequestsFor(kNewsScript);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0].parts.size(), 6u);
    EXPECT_EQ(list[0].parts[3].value, "all");
    const auto details = server.RequestsFor(kDetailsScript);
    ASSERT_EQ(details.size(), 1u);
    ASSERT_EQ(details[0].parts.size(), 6u);
    EXPECT_EQ(details[0].parts[3].name, "newsid");
    EXPECT_EQ(details[0].parts[3].value, "2");

    // Storing the id kept the rest of the branding file.
    const LoadedBranding reloaded = LoadBranding(appFolder.path());
    EXPECT_EQ(reloaded.FileState, BrandingFileState::Read);
    EXPECT_EQ(reloaded.Info.MasterPublID, "pub-7");
    EXPECT_EQ(reloaded.Info.MasterNewsBaseURL, server.Url("/news"));
    EXPECT_EQ(ReadLastNewsId(appFolder.path()), "2");
}

// The news window stays open while a run goes on: the run writes its files under it, and Stop,
// clicked while it is open, ends the run.
TEST_F(MainWindowServices, ARunGoesOnUnderTheOpenNewsWindowAndStopEndsIt) {
    WriteBranding("3");
    server.Reply(kNewsScript, "3^Third news^3 March 2025\xAFOK");
    StartWindow(false);
    test::TempDir data;
    data.Write("in/one.txt", "a\r\n");
    std::filesystem::create_directories(data.path() / "out");
    QSignalSpy scanEnded(window.get(), &MainWindow::scanEnded);
    window->SetText(SettingsText::InputFolder, (data.path() / "in").string());
    window->ScanInputFolder((data.path() / "in").string());
    ASSERT_TRUE(scanEnded.wait(60000));
    window->SetText(SettingsText::OutputFolder, (data.path() / "out").string());
    window->SetText(SettingsText::Keyword, "news");
    window->SetCheckBox(SettingsCheckBox::Swap, true);
    window->SetCount(SettingsCount::ParagraphsPerArticle, 1);
    window->SetCount(SettingsCount::ArticlesToWrite, 1000000);

    QSignalSpy runEnded(window.get(), &MainWindow::runEnded);
    bool newsWasOpen = false;
    fakes.modal->handlers.push_back([&](QDialog& dialog) {
        // The news window is open from here until this returns.
        newsWasOpen = true;
        dialog.show();
        test::WaitForSavedArticles(*window, 50);
        window->findChild<QPushButton*>(QStringLiteral("bsSkinButton5"))->click();
        EXPECT_TRUE(runEnded.wait(60000)) << "Stop did not end the run under the news window";
        return int(QDialog::Rejected);
    });
    window->findChild<QPushButton*>(QStringLiteral("btnFinish"))->click();
    QTest::mouseClick(Button("btnNews"), Qt::LeftButton);
    test::WaitUntilIdle(*window);

    EXPECT_TRUE(newsWasOpen);
    EXPECT_EQ(runEnded.count(), 1);
    const QString log = window->findChild<QPlainTextEdit*>(QStringLiteral("memLog"))->toPlainText();
    EXPECT_TRUE(log.endsWith(QStringLiteral(": Process was stopped by user")))
        << log.right(80).toStdString();
    EXPECT_TRUE(fakes.messages->messages.empty());
}

TEST_F(MainWindowServices, CheckUpdatesStartsTheUpdaterAndClosesOnlyWithBothAnswersOk) {
    server.Reply(kUpdateFile, "[APPLICATION]\r\nName=Parafold\r\nVersion=2.1\r\n");
    const auto updater = appFolder.Write("Updater.exe", "updater");
    const struct {
        const char* name;
        std::deque<bool> answers;
        Words questions;
        bool updaterStarted;
    } cases[] = {
        {"both OK", {true, true}, {kOfferQuestion, kCloseQuestion}, true},
        {"closing declined", {true, false}, {kOfferQuestion, kCloseQuestion}, false},
        {"offer declined", {false}, {kOfferQuestion}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.messages->Clear();
        fakes.messages->questionAnswers = c.answers;
        fakes.launcher->launches.clear();
        StartWindow(false);

        QTest::mouseClick(Button("btnUpdate"), Qt::LeftButton);
        test::WaitUntilIdle(*window);
        if (c.updaterStarted) {
            // The close was asked for while the check ran: it comes once the check has ended.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
        } else {
            EXPECT_TRUE(window->isVisible());
        }

        EXPECT_EQ(fakes.messages->Texts(), c.questions);
        for (const auto& message : fakes.messages->messages) {
            EXPECT_EQ(message.kind, Kind::Question);
        }
        if (c.updaterStarted) {
            ASSERT_EQ(fakes.launcher->launches.size(), 1u);
            EXPECT_EQ(fakes.launcher->launches[0].program, updater.string());
            EXPECT_EQ(fakes.launcher->launches[0].arguments, (Words{UpdateBaseUrl(), "2.0", "A"}));
        } else {
            EXPECT_TRUE(fakes.launcher->launches.empty());
        }
        EXPECT_TRUE(std::filesystem::exists(appFolder / "mainappupdate.inf"));
        window.reset();
    }
    EXPECT_EQ(server.RequestsFor(kUpdateFile).size(), 3u);
}

}  // namespace
}  // namespace pf
