#include "gui/NewsWindow.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

#include "common/Encoding.h"

namespace pf {

namespace {

QString Display(std::string_view bytes) {
    return QString::fromUtf8(ToValidUtf8(bytes));
}

// Shows the news text as given. A news text comes from outside, so it may not make the program
// fetch anything, from the network or from local files: images and style sheets it names stay
// empty, and links are not followed.
class NewsTextView : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Names just the clicks, keys and wheel turns to be dropped; painting, focus and timer events must
// still pass, or the list would stop drawing while a text is fetched.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            return true;
        default:
            return false;
    }
}

}  // namespace

NewsWindow::NewsWindow(const NewsList& newsList, NewsRequester& requester,
                       LastNewsIdStore& lastNewsId, UserMessages& messages, QWidget* parent)
    : QDialog(parent),
      newsList_(newsList),
      requester_(requester),
      lastNewsId_(lastNewsId),
      messages_(messages) {
    fetch_ = new WorkThread(this);
    BuildWindow();
}

NewsWindow::~NewsWindow() {
    cancel_.Request();
    fetch_->Join();
}

NewsWindow::NewsWindow(PublisherServices& services, QWidget* parent)
    : NewsWindow(services.newsList(), services.requester(), services.lastNewsIdStore(),
                 services.messages(), parent) {}

void NewsWindow::BuildWindow() {
    setObjectName(QStringLiteral("frmNews"));
    setWindowTitle(QStringLiteral("News"));
    setModal(true);
    resize(682, 411);

    auto* topPanel = new QWidget;
    topPanel->setObjectName(QStringLiteral("panTop"));
    auto* topLayout = new QVBoxLayout(topPanel);
    topLayout->setContentsMargins(0, 0, 0, 0);
    itemList = new QTreeWidget;
    itemList->setObjectName(QStringLiteral("lvwItems"));
    itemList->setAccessibleName(QStringLiteral("News items"));
    itemList->setColumnCount(3);
    itemList->setHeaderLabels(
        {QStringLiteral("News Title"), QStringLiteral("Published"), QStringLiteral("Id")});
    itemList->setColumnHidden(kIdColumn, true);
    itemList->setRootIsDecorated(false);
    itemList->setItemsExpandable(false);
    itemList->setUniformRowHeights(true);
    itemList->setSelectionMode(QAbstractItemView::SingleSelection);
    itemList->setSelectionBehavior(QAbstractItemView::SelectRows);
    itemList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    itemList->header()->setStretchLastSection(false);
    itemList->header()->setSectionResizeMode(kTitleColumn, QHeaderView::Stretch);
    itemList->header()->setSectionResizeMode(kPublishedColumn, QHeaderView::Fixed);
    itemList->header()->resizeSection(kPublishedColumn, 160);
    // The chosen row stays visibly selected when the list loses the focus.
    QPalette palette = itemList->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    itemList->setPalette(palette);
    topLayout->addWidget(itemList);
    topPanel->resize(topPanel->width(), 105);

    newsText = new NewsTextView;
    newsText->setObjectName(QStringLiteral("prfEditorNews"));
    newsText->setAccessibleName(QStringLiteral("News text"));
    newsText->setReadOnly(true);
    newsText->setOpenLinks(false);
    newsText->setOpenExternalLinks(false);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setHandleWidth(10);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(topPanel);
    splitter->addWidget(newsText);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({105, 411 - 105 - 10 - 41});

    auto* bottomPanel = new QWidget;
    bottomPanel->setObjectName(QStringLiteral("panBottom"));
    bottomPanel->setFixedHeight(41);
    auto* bottomLayout = new QHBoxLayout(bottomPanel);
    bottomLayout->addStretch();
    closeButton = new QPushButton(QStringLiteral("&Close"));
    closeButton->setObjectName(QStringLiteral("btnExit"));
    closeButton->setFixedSize(97, 20);
    closeButton->setAutoDefault(false);
    bottomLayout->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
    layout->addWidget(bottomPanel);

    // While a text is fetched the list takes no clicks or keys, so the selection (and with it
    // the id being fetched) stays as it is.
    itemList->installEventFilter(this);
    itemList->viewport()->installEventFilter(this);

    connect(itemList, &QTreeWidget::itemSelectionChanged, this, &NewsWindow::onItemSelected);
    connect(closeButton, &QPushButton::clicked, this, &NewsWindow::onCloseClicked);
    connect(newsText, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (linkHandler_) {
            try {
                linkHandler_(url.toString().toStdString());
            } catch (const std::exception& error) {
                messages_.Error(error.what());
            }
        }
    });
}

void NewsWindow::BuildRows() {
    if (rowsBuilt_) {
        return;
    }
    rowsBuilt_ = true;
    // Keeps itemSelectionChanged quiet until the rows are in and the selection is cleared, so
    // filling the list can't start a request.
    const QSignalBlocker blocker(itemList);
    for (const auto& record : newsList_) {
        const NewsRecordFields fields = SplitNewsRecord(record);
        auto* item = new QTreeWidgetItem(itemList);
        item->setText(kTitleColumn, Display(fields.title));
        item->setText(kPublishedColumn, Display(fields.date));
        item->setText(kIdColumn, Display(fields.id));
        // Keeps the id's exact bytes. The text of the column has been through Display(), which may
        // alter bytes that are not valid UTF-8, and the request must send the id as it was
        // received.
        item->setData(kIdColumn, Qt::UserRole, QByteArray::fromStdString(fields.id));
    }
    itemList->clearSelection();
    itemList->setCurrentItem(nullptr);
}

// The rows are built before the base class shows the window. Centring happens at the first show
// only, so a window shown again stays where the user moved it.
void NewsWindow::showEvent(QShowEvent* event) {
    BuildRows();
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = this->screen()) {
            // Subtracts half the window's size from the screen's centre: 682 by 411 on a free area
            // of 1920 by 1040 at the origin gives 959 - 340 = 619 and 519 - 205 = 314.
            move(screen->availableGeometry().center() - rect().center());
        }
    }
    QDialog::showEvent(event);
}

bool NewsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (busy_ && (watched == itemList || watched == itemList->viewport()) &&
        IsUserInput(event->type())) {
        // Returning true swallows the event. The Close button is not watched, so the user can
        // still leave during a request.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void NewsWindow::SetWaitCursor(bool waiting) {
    // The viewports are listed as well, because a viewport with a cursor of its own would hide the
    // one set on the window around it.
    QWidget* widgets[] = {this, itemList, itemList->viewport(), newsText, newsText->viewport()};
    for (QWidget* widget : widgets) {
        if (waiting) {
            widget->setCursor(Qt::WaitCursor);
        } else {
            widget->unsetCursor();
        }
    }
}

void NewsWindow::onItemSelected() {
    if (busy_) {
        return;
    }
    const auto selected = itemList->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    const auto row = requester_.Row();
    if (!row) {
        return;
    }
    const std::string newsId =
        selected.front()->data(kIdColumn, Qt::UserRole).toByteArray().toStdString();

    busy_ = true;
    cancel_.Reset();
    SetWaitCursor(true);
    const bool started = fetch_->Start([this, row = *row, newsId](std::stop_token) {
        Fetched fetched;
        fetched.error = FailureOf([&] {
            fetched.ok =
                requester_.RequestNewsDetails(row.PublID, requester_.branding().BranderCode,
                                              row.ProductTypeCode, newsId, fetched.text, &cancel_);
        });
        fetch_->Post(
            [this, newsId, fetched = std::move(fetched)] { onTextFetched(newsId, fetched); });
    });
    if (!started) {
        Fetched failed;
        failed.error = "The news text could not be fetched: the system has no thread to spare.";
        onTextFetched(newsId, failed);
    }
}

void NewsWindow::onTextFetched(const std::string& newsId, const Fetched& fetched) {
    fetch_->Join();
    if (fetched.error) {
        messages_.Error(*fetched.error);
    } else if (fetched.ok) {
        newsText->setHtml(Display(fetched.text));
        try {
            lastNewsId_.StoreLastNewsId(newsId);
        } catch (const std::exception& error) {
            messages_.Error(error.what());
        }
    }
    SetWaitCursor(false);
    busy_ = false;
    emit textFetched();

    if (pendingResult_) {
        const int result = *pendingResult_;
        pendingResult_.reset();
        QDialog::done(result);
    }
}

void NewsWindow::onCloseClicked() {
    accept();
}

// accept(), reject() and the title bar's close button all pass through here. Closing at once
// during a request would let the caller destroy the window while onItemSelected() is still using
// its members. If several closes arrive, the last result counts.
void NewsWindow::done(int result) {
    if (busy_) {
        // The window closes as soon as the request under way has ended.
        pendingResult_ = result;
        cancel_.Request();
        return;
    }
    QDialog::done(result);
}

}  // namespace pf
