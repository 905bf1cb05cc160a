#pragma once

// The news window: the list of news items of the last list request and the text of the one the
// user chooses. Choosing an item fetches its text (the window keeps answering meanwhile) and
// records it as the news item opened last. The text is fetched on a thread beside the window.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "common/UserMessages.h"
#include "gui/WorkThread.h"
#include "services/HttpClient.h"
#include "services/NewsProtocol.h"
#include "services/NewsRequests.h"
#include "services/PublisherServices.h"

class QPushButton;
class QTextBrowser;
class QTreeWidget;

namespace pf {

class NewsWindow : public QDialog {
    Q_OBJECT
public:
    // Everything is borrowed and must outlive the window. The rows are built from newsList when
    // the window is first shown (or BuildRows is called).
    NewsWindow(const NewsList& newsList, NewsRequester& requester, LastNewsIdStore& lastNewsId,
               UserMessages& messages, QWidget* parent = nullptr);
    // The same with the main window's services.
    explicit NewsWindow(PublisherServices& services, QWidget* parent = nullptr);
    // Cancels a fetch under way and waits for its thread.
    ~NewsWindow() override;

    // Builds the rows once: title, then date and id; no row selected, no text shown.
    void BuildRows();

    // Where a clicked link in the news text goes (the main window passes OpenInBrowser). Without
    // one, links do nothing.
    void SetLinkHandler(std::function<void(const std::string& address)> handler) {
        linkHandler_ = std::move(handler);
    }

    // True while the text of an item is being fetched.
    bool Busy() const { return busy_; }

    // Closing while a text is being fetched cancels that request first.
    void done(int result) override;

signals:
    // A fetch of a text has ended, however it ended.
    void textFetched();

public:
    QTreeWidget* itemList = nullptr;
    QTextBrowser* newsText = nullptr;
    QPushButton* closeButton = nullptr;

    // Columns of itemList; the id column is never shown.
    static constexpr int kTitleColumn = 0;
    static constexpr int kPublishedColumn = 1;
    static constexpr int kIdColumn = 2;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void onItemSelected();
    struct Fetched {
        bool ok = false;
        std::string text;
        std::optional<std::string> error;
    };
    void onTextFetched(const std::string& newsId, const Fetched& fetched);
    void onCloseClicked();
    void SetWaitCursor(bool waiting);

    const NewsList& newsList_;
    NewsRequester& requester_;
    LastNewsIdStore& lastNewsId_;
    UserMessages& messages_;
    HttpCancelFlag cancel_;
    bool busy_ = false;
    bool rowsBuilt_ = false;
    bool centred_ = false;
    std::optional<int> pendingResult_;
    std::function<void(const std::string&)> linkHandler_;
    WorkThread* fetch_ = nullptr;
};

}  // namespace pf
