#include "gui/FNews.h"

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

TfrmNews::TfrmNews(const NewsList& newsList, NewsRequester& requester, LastNewsIdStore& lastNewsId,
                   UserMessages& messages, QWidget* parent)
    : QDialog(parent),
      newsList_(newsList),
      requester_(requester),
      lastNewsId_(lastNewsId),
      messages_(messages) {
    BuildWindow();
}

TfrmNews::TfrmNews(PublisherServices& services, QWidget* parent)
    : TfrmNews(services.newsList(), services.requester(), services.lastNewsIdStore(),
               services.messages(), parent) {}

void TfrmNews::BuildWindow() {
    setObjectName(QStringLiteral("frmNews"));
    setWindowTitle(QStringLiteral("News"));
    setModal(true);
    resize(682, 411);

    auto* topPanel = new QWidget;
    topPanel->setObjectName(QStringLiteral("panTop"));
    auto* topLayout = new QVBoxLayout(topPanel);
    topLayout->setContentsMargins(0, 0, 0, 0);
    lvwItems = new QTreeWidget;
    lvwItems->setObjectName(QStringLiteral("lvwItems"));
    lvwItems->setColumnCount(3);
    lvwItems->setHeaderLabels(
        {QStringLiteral("News Title"), QStringLiteral("Published"), QStringLiteral("Id")});
    lvwItems->setColumnHidden(kIdColumn, true);
    lvwItems->setRootIsDecorated(false);
    lvwItems->setItemsExpandable(false);
    lvwItems->setUniformRowHeights(true);
    lvwItems->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwItems->header()->setStretchLastSection(false);
    lvwItems->header()->setSectionResizeMode(kTitleColumn, QHeaderView::Stretch);
    lvwItems->header()->setSectionResizeMode(kPublishedColumn, QHeaderView::Fixed);
    lvwItems->header()->resizeSection(kPublishedColumn, 160);
    // The chosen row stays visibly selected when the list loses the focus.
    QPalette palette = lvwItems->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    lvwItems->setPalette(palette);
    topLayout->addWidget(lvwItems);
    topPanel->resize(topPanel->width(), 105);

    prfEditorNews = new NewsTextView;
    prfEditorNews->setObjectName(QStringLiteral("prfEditorNews"));
    prfEditorNews->setReadOnly(true);
    prfEditorNews->setOpenLinks(false);
    prfEditorNews->setOpenExternalLinks(false);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setHandleWidth(10);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(topPanel);
    splitter->addWidget(prfEditorNews);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({105, 411 - 105 - 10 - 41});

    auto* bottomPanel = new QWidget;
    bottomPanel->setObjectName(QStringLiteral("panBottom"));
    bottomPanel->setFixedHeight(41);
    auto* bottomLayout = new QHBoxLayout(bottomPanel);
    bottomLayout->addStretch();
    btnExit = new QPushButton(QStringLiteral("Close"));
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setFixedSize(97, 20);
    btnExit->setAutoDefault(false);
    bottomLayout->addWidget(btnExit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
    layout->addWidget(bottomPanel);

    // While a text is fetched the list takes no clicks or keys, so the selection (and with it
    // the id being fetched) stays as it is.
    lvwItems->installEventFilter(this);
    lvwItems->viewport()->installEventFilter(this);

    connect(lvwItems, &QTreeWidget::itemSelectionChanged, this, &TfrmNews::lvwItemsChange);
    connect(btnExit, &QPushButton::clicked, this, &TfrmNews::btnExitClick);
    connect(prfEditorNews, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (linkHandler_) {
            try {
                linkHandler_(url.toString().toStdString());
            } catch (const std::exception& error) {
                messages_.Error(error.what());
            }
        }
    });
}

void TfrmNews::FormShow() {
    if (rowsBuilt_) {
        return;
    }
    rowsBuilt_ = true;
    const QSignalBlocker blocker(lvwItems);
    for (const auto& record : newsList_) {
        const NewsRecordFields fields = SplitNewsRecord(record);
        auto* item = new QTreeWidgetItem(lvwItems);
        item->setText(kTitleColumn, Display(fields.title));
        item->setText(kPublishedColumn, Display(fields.date));
        item->setText(kIdColumn, Display(fields.id));
        item->setData(kIdColumn, Qt::UserRole, QByteArray::fromStdString(fields.id));
    }
    lvwItems->clearSelection();
    lvwItems->setCurrentItem(nullptr);
}

void TfrmNews::showEvent(QShowEvent* event) {
    FormShow();
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = this->screen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
    }
    QDialog::showEvent(event);
}

bool TfrmNews::eventFilter(QObject* watched, QEvent* event) {
    if (busy_ && (watched == lvwItems || watched == lvwItems->viewport()) &&
        IsUserInput(event->type())) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmNews::SetWaitCursor(bool waiting) {
    QWidget* widgets[] = {this, lvwItems, lvwItems->viewport(), prfEditorNews,
                          prfEditorNews->viewport()};
    for (QWidget* widget : widgets) {
        if (waiting) {
            widget->setCursor(Qt::WaitCursor);
        } else {
            widget->unsetCursor();
        }
    }
}

void TfrmNews::lvwItemsChange() {
    if (busy_) {
        return;
    }
    const auto selected = lvwItems->selectedItems();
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
    try {
        std::string text;
        if (requester_.RequestNewsDetails(row->PublID, requester_.branding().BranderCode,
                                          row->ProductTypeCode, newsId, text, &cancel_)) {
            prfEditorNews->setHtml(Display(text));
            lastNewsId_.StoreLastNewsId(newsId);
        }
    } catch (const std::exception& error) {
        messages_.Error(error.what());
    }
    SetWaitCursor(false);
    busy_ = false;

    if (pendingResult_) {
        const int result = *pendingResult_;
        pendingResult_.reset();
        QDialog::done(result);
    }
}

void TfrmNews::btnExitClick() {
    accept();
}

void TfrmNews::done(int result) {
    if (busy_) {
        // The window closes as soon as the request under way has ended.
        pendingResult_ = result;
        cancel_.Request();
        return;
    }
    QDialog::done(result);
}

}  // namespace pf
