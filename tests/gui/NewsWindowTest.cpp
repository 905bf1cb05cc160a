/*
 * Drives a news dialog with real mouse and key events against a local HTTP server, then checks
 * what the user sees, which id is stored and what was requested. The fixture holds the server, the
 * client, the message recorder and the id store. A test sets the server's reply, builds a
 * requester and a window on them, clicks a row and waits for textFetched before it looks at the
 * results. The reply has to be set before the click, because the click starts the request.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTreeWidget>
#include <future>
#include <memory>

#include "LocalHttpServer.h"
#include "ServiceFakes.h"
#include "gui/NewsWindow.h"
#include "helpers/FakeUi.h"
#include "services/PublisherServices.h"
#include "support/TempDir.h"

namespace pf {
namespace {

// Both paths begin with the "/news/" that the fixture puts into the base URL. If one changes
// without the other, replies and recorded requests no longer match.
const std::string kDetails = "/news/getnewsdetails.php";
const std::string kList = "/news/getlastnews.php";

class NewsWindowTest : public ::testing::Test {
protected:
    NewsWindowTest() {
        branding.BranderType = "Master";
        branding.BranderCode = "CODE";
        branding.MasterPublID = "pub";
        branding.MasterNewsBaseURL = server.Url("/news/");
        // An entry is id^title^date. The last one has no date, so its date cell must come out
        // empty, and the "$41" must appear in the list as it stands.
        newsList = {"3^Third news^3 March 2025", "2^Second $41^2 March 2025", "1^First"};
    }

    // The window is built but not shown. Callers declare the requester before the window, so that
    // it is destroyed after it.
    std::unique_ptr<NewsWindow> Window(NewsRequester& requester) {
        auto window = std::make_unique<NewsWindow>(newsList, requester, store, messages);
        window->BuildRows();
        return window;
    }

    static void ClickRow(NewsWindow& window, int row) {
        QTreeWidgetItem* item = window.itemList->topLevelItem(row);
        // The rectangle is in viewport coordinates, so the click has to go to the viewport and not
        // to the tree widget itself.
        const QRect rect = window.itemList->visualItemRect(item);
        QTest::mouseClick(window.itemList->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Clicks the row and returns once its text has been fetched (beside the window).
    static void ClickRowAndWait(NewsWindow& window, int row) {
        // The spy is connected before the click, or a signal sent during the click would be lost.
        // wait() sees just the signals that come after it starts, hence the check of count()
        // first.
        QSignalSpy fetched(&window, &NewsWindow::textFetched);
        ClickRow(window, row);
        ASSERT_TRUE(fetched.count() > 0 || fetched.wait(60000)) << "the fetch did not end";
    }

    static int SelectedRow(const NewsWindow& window) {
        const auto selected = window.itemList->selectedItems();
        return selected.isEmpty() ? -1 : window.itemList->indexOfTopLevelItem(selected.front());
    }

    test::LocalHttpServer server;
    HttpClient client;
    test::RecordingMessages messages;
    test::services::MemoryLastNewsIdStore store;
    BrandingInfo branding;
    NewsList newsList;
};

TEST_F(NewsWindowTest, RowsShowTitleAndDateWithTheIdHiddenAndNothingChosen) {
    NewsRequester requester(branding, client, messages);
    auto window = Window(requester);
    // Window() has already built the rows, so a second build that appended would give six.
    window->BuildRows();  // the rows are built once
    ASSERT_EQ(window->itemList->topLevelItemCount(), 3);
    const auto* second = window->itemList->topLevelItem(1);
    EXPECT_EQ(second->text(NewsWindow::kTitleColumn), QStringLiteral("Second $41"));
    EXPECT_EQ(second->text(NewsWindow::kPublishedColumn), QStringLiteral("2 March 2025"));
    EXPECT_EQ(second->text(NewsWindow::kIdColumn), QStringLiteral("2"));
    EXPECT_TRUE(window->itemList->isColumnHidden(NewsWindow::kIdColumn));
    EXPECT_EQ(window->itemList->topLevelItem(2)->text(NewsWindow::kPublishedColumn), QString());
    EXPECT_EQ(SelectedRow(*window), -1);
    EXPECT_TRUE(window->newsText->toPlainText().isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("News"));
    EXPECT_EQ(window->closeButton->text(), QStringLiteral("&Close"));
    EXPECT_EQ(window->itemList->accessibleName(), QStringLiteral("News items"));
    EXPECT_EQ(window->newsText->accessibleName(), QStringLiteral("News text"));

    // Closing without choosing a row stores nothing.
    QTest::mouseClick(window->closeButton, Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(store.stored.empty());
    EXPECT_TRUE(server.RequestsFor(kDetails).empty());
}

TEST_F(NewsWindowTest, TheNewsButtonListsTheNewsAndAChosenItemIsShownAndRemembered) {
    // The text is split after \xAF because a hex escape takes in the hex digits that follow:
    // "\xAF2" would be read as one longer number.
    server.Reply(kList,
                 "3^Third news^3 March 2025\xAF"
                 "2^Second^2 March 2025\xAFOK");
    // The fetched text is decoded, unlike the titles in the list: "$25" is the hex code of "%", so
    // "50$25" is shown as "50%".
    server.Reply(kDetails, "<p>Big <b>news</b> 50$25 off</p>\xAFOK");
    test::RecordingLauncher launcher;
    test::TempDir folder;
    // The callback needs the services and the services need the callback, so the pointer is
    // captured while still empty. It is filled before ShowNewsList runs the callback.
    std::unique_ptr<PublisherServices> services;
    int windowsShown = 0;
    PublisherServices::Callbacks callbacks;
    callbacks.showNewsWindow = [&] {
        ++windowsShown;
        NewsWindow window(*services);
        window.show();
        ASSERT_EQ(window.itemList->topLevelItemCount(), 2);
        ClickRowAndWait(window, 1);
        EXPECT_FALSE(window.Busy());
        EXPECT_EQ(window.newsText->toPlainText(), QStringLiteral("Big news 50% off"));
        QTest::mouseClick(window.closeButton, Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
    };
    services = std::make_unique<PublisherServices>(folder.path(), branding, client, messages,
                                                   launcher, store, callbacks, "");
    services->ShowNewsList();

    EXPECT_EQ(windowsShown, 1);
    EXPECT_EQ(store.stored, std::vector<std::string>{"2"});
    const auto details = server.RequestsFor(kDetails);
    ASSERT_EQ(details.size(), 1u);
    // The id is looked for in the fourth part, so this check also depends on the order in which
    // the form's parts are sent.
    EXPECT_EQ(details[0].parts[3].name, "newsid");
    EXPECT_EQ(details[0].parts[3].value, "2");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(NewsWindowTest, AFailedTextRequestKeepsTheShownTextAndTheStoredId) {
    NewsRequester requester(branding, client, messages);
    auto window = Window(requester);
    server.Reply(kDetails, "<i>first text</i>\xAFOK");
    ClickRowAndWait(*window, 0);
    ASSERT_EQ(store.stored, std::vector<std::string>{"3"});

    // Row 1 has id 2. Had the refused answer counted as shown, 2 would join the stored ids. The
    // wait also relies on textFetched being sent after a failure.
    server.Reply(kDetails, "INVALIDNEWS");
    ClickRowAndWait(*window, 1);
    EXPECT_EQ(window->newsText->toPlainText(), QStringLiteral("first text"));
    EXPECT_EQ(store.stored, std::vector<std::string>{"3"});
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{
                                    "There is a trouble with this news. Contact your provider."});
}

TEST_F(NewsWindowTest, WhileATextIsFetchedTheSelectionStaysPut) {
    // The server answers only once the test has tried to move the selection.
    std::promise<void> release;
    // A shared future can be copied into the reply handler, which a plain future cannot.
    std::shared_future<void> released = release.get_future().share();
    server.Reply(kDetails, [released](const test::RecordedRequest&) {
        released.wait();
        return test::CannedReply{200, "text of the first row\xAFOK", {}, 0};
    });
    NewsRequester requester(branding, client, messages);
    auto window = Window(requester);
    QSignalSpy fetched(window.get(), &NewsWindow::textFetched);
    ClickRow(*window, 0);
    ASSERT_TRUE(window->Busy());
    EXPECT_EQ(window->cursor().shape(), Qt::WaitCursor);
    // Either action would move the selection away from row 0 if the window took it while busy. The
    // single recorded request at the end shows that the second click sent nothing.
    ClickRow(*window, 2);
    QTest::keyClick(window->itemList, Qt::Key_Down);
    EXPECT_EQ(SelectedRow(*window), 0);
    release.set_value();
    ASSERT_TRUE(fetched.wait(60000));

    EXPECT_FALSE(window->Busy());
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(SelectedRow(*window), 0);
    EXPECT_EQ(window->newsText->toPlainText(), QStringLiteral("text of the first row"));
    EXPECT_EQ(store.stored, std::vector<std::string>{"3"});
    EXPECT_EQ(server.RequestsFor(kDetails).size(), 1u);
}

// The text's server never answers: closing the window cancels the request, and the window
// closes once it has ended.
TEST_F(NewsWindowTest, ClosingWhileATextIsFetchedCancelsItQuietly) {
    test::SilentServer silent;
    branding.MasterNewsBaseURL = silent.Url("/news/");
    NewsRequester requester(branding, client, messages);
    auto window = Window(requester);
    window->show();
    QSignalSpy fetched(window.get(), &NewsWindow::textFetched);
    ClickRow(*window, 1);
    ASSERT_TRUE(window->Busy());
    // The window may stay up until the request has ended, so visibility is checked after
    // textFetched. Closing this way gives Rejected, while the Close button gives Accepted.
    window->close();
    ASSERT_TRUE(fetched.wait(60000));

    EXPECT_FALSE(window->Busy());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(store.stored.empty());
    EXPECT_EQ(client.activeRequests(), 0);
}

TEST_F(NewsWindowTest, AClickedLinkGoesToTheLinkHandler) {
    server.Reply(kDetails, "<a href=\"https://example.test/offer\">Offer</a>\xAFOK");
    NewsRequester requester(branding, client, messages);
    auto window = Window(requester);
    std::vector<std::string> opened;
    window->SetLinkHandler([&](const std::string& address) { opened.push_back(address); });
    window->show();
    ClickRowAndWait(*window, 0);
    ASSERT_EQ(window->newsText->toPlainText(), QStringLiteral("Offer"));

    QTextCursor cursor(window->newsText->document());
    // Position 2 lies between the two "f" of "Offer", so the middle of its cursor rectangle is on
    // the link.
    cursor.setPosition(2);
    const QPoint onLink = window->newsText->cursorRect(cursor).center();
    QTest::mouseClick(window->newsText->viewport(), Qt::LeftButton, {}, onLink);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/offer"});
    EXPECT_EQ(window->newsText->toPlainText(), QStringLiteral("Offer"))
        << "the view does not navigate";
}

TEST_F(NewsWindowTest, TheTextViewLoadsNothingTheNewsNames) {
    test::TempDir folder;
    // The file really exists, so an invalid resource below means that the view refused to load it
    // and not that it was missing.
    const auto picture = folder.Write("secret.txt", "local file contents");
    NewsRequester requester(branding, client, messages);
    auto window = Window(requester);
    const QUrl local = QUrl::fromLocalFile(QString::fromStdString(picture.string()));
    EXPECT_FALSE(window->newsText->loadResource(QTextDocument::ImageResource, local).isValid());
    EXPECT_FALSE(
        window->newsText->loadResource(QTextDocument::StyleSheetResource, local).isValid());
    EXPECT_FALSE(window->newsText->openLinks());
}

}  // namespace
}  // namespace pf
