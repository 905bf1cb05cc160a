/*
 * Puts the loaded branding onto widgets the main window has already built, then answers the clicks
 * on the publisher's places. The constructor runs Apply before Connect, and both look widgets up
 * by object name, so the window must have made and named them first; a widget not found is
 * skipped. Clicks take one of two ways: Open finds a browser and starts it, while OpenLabelLink
 * hands the address to xdg-open. The branding is kept as a member, since the handlers read their
 * addresses from it at the click.
 */
#include "gui/BrandingDisplay.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <exception>

#include "gui/AboutBox.h"
#include "gui/MainWindow.h"
#include "gui/QtText.h"

namespace pf {

namespace {

// Gives null when no child at any depth has both this name and this type, so callers test the
// result before use.
template <typename W>
W* Find(QObject& window, const char* name) {
    return window.findChild<W*>(QString::fromUtf8(name));
}

// A button caption shows "&" as it stands, not as a keyboard accelerator. Alt+M stays the
// button's key where the caption has an M, at the start of a word if it can: no other control
// of the main page takes that letter.
QString ButtonCaption(const std::string& bytes) {
    // The first M at the start of a word wins and ends the search; failing that, the first M
    // anywhere. In "Tom & Mary" the m at 2 is noted, then the M at 6 replaces it, and the caption
    // becomes "Tom && &Mary".
    QString caption = BytesToDisplay(bytes);
    qsizetype key = -1;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i].toLower() == QLatin1Char('m')) {
            const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
            if (wordStart) {
                key = i;
                break;
            }
            if (key < 0) {
                key = i;
            }
        }
    }
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (i == key) {
            shown += QLatin1Char('&');
        }
        shown += caption[i];
        if (caption[i] == QLatin1Char('&')) {
            shown += QLatin1Char('&');
        }
    }
    return shown;
}

// The start of every message on a link that did not open.
std::string CannotOpen(const std::string& address) {
    return "Cannot open \"" + address + "\": ";
}

// Why xdg-open ended without opening an address, from its exit code.
std::string HandlerFailure(int exitCode) {
    switch (exitCode) {
        case 3:
            return "the desktop has no program for addresses of this kind (xdg-open found none).";
        case 4:
            return "the program the desktop chose for it failed (xdg-open ended with code 4).";
        default:
            return "xdg-open ended with code " + std::to_string(exitCode) + ".";
    }
}

// The href is a mere placeholder: it makes the label send linkActivated, and the handler takes the
// real address from the branding. The caption is escaped because the label shows rich text. An
// empty caption leaves nothing to click.
QString LinkLabelText(const std::string& caption) {
    if (caption.empty()) {
        return {};
    }
    return QStringLiteral("<a href=\"#\">") + BytesToDisplay(caption).toHtmlEscaped() +
           QStringLiteral("</a>");
}

}  // namespace

// The window is the parent and deletes this object with its other children. The browser finder is
// set here but not called until an address is opened, so SetBrowserFinder can still replace it.
BrandingDisplay::BrandingDisplay(MainWindow& window, LoadedBranding branding)
    : QObject(&window),
      window_(window),
      branding_(std::move(branding)),
      findBrowser_([] { return FindRegisteredBrowser(); }) {
    setObjectName(QStringLiteral("BrandingDisplay"));
    Apply();
    Connect();
}

void BrandingDisplay::Apply() {
    if (branding_.Caption) {
        window_.setWindowTitle(BytesToDisplay(*branding_.Caption));
    }
    if (auto* newsButton = Find<QWidget>(window_, "btnNews")) {
        newsButton->setVisible(branding_.NewsButtonVisible);
    }
    if (auto* makeMoneyButton = Find<QPushButton>(window_, "btnMakeMoney")) {
        makeMoneyButton->setText(ButtonCaption(branding_.MakeMoneyCaption));
    }

    // The welcome page shows only with a welcome text; the news timer then starts when it is left.
    window_.SetWelcomeHtml(branding_.Info.WelcomeHTML);
    if (branding_.Info.WelcomeHTML.empty()) {
        window_.StartNewsTimer();
    }

    ApplyBanner();
    ApplyLinks();
    ApplySkinAndIcon();
}

// Two labels share the panel, one for a still picture and one for a moving one; the one used is
// shown and the other hidden. The panel's visibility is set first, so that a picture that fails to
// load can still hide it afterwards.
void BrandingDisplay::ApplyBanner() {
    auto* bannerPanel = Find<QFrame>(window_, "panBanner");
    auto* bannerPicture = Find<QLabel>(window_, "imgBanner");
    auto* bannerMovie = Find<QLabel>(window_, "gifBanner");
    if (bannerPanel == nullptr || bannerPicture == nullptr || bannerMovie == nullptr) {
        return;
    }
    if (branding_.BannerHandCursor) {
        bannerPicture->setCursor(Qt::PointingHandCursor);
        bannerMovie->setCursor(Qt::PointingHandCursor);
    }
    bannerPanel->setVisible(branding_.BannerVisible);
    if (!branding_.BannerPicture) {
        return;
    }

    // The stored picture is read where it lies, in the format its entry's name gives.
    const QString path = PathToQString(branding_.BannerPicture->string());
    if (branding_.BannerIsGif) {
        // jumpToFrame(0) decodes the first frame before the movie runs, which gives the size for
        // the label and the panel. The label owns the movie; a failed one is deleted at once
        // rather than kept until the label goes.
        auto* movie = new QMovie(path, QByteArray("gif"), bannerMovie);
        if (!movie->isValid() || !movie->jumpToFrame(0)) {
            delete movie;
            bannerPanel->hide();  // a picture that cannot be shown leaves no empty bar
            return;
        }
        const QSize size = movie->currentImage().size();
        // The banner keeps moving, whatever loop count the file asks for.
        connect(movie, &QMovie::finished, movie, &QMovie::start);
        bannerMovie->setMovie(movie);
        bannerMovie->resize(size);
        movie->start();
        bannerPicture->hide();
        bannerMovie->show();
        // A first frame 60 pixels high gives a panel of 70.
        bannerPanel->setFixedHeight(size.height() + 10);
    } else {
        QPixmap picture;
        const QByteArray format = QByteArray::fromStdString(branding_.BannerFormat);
        if (!picture.load(path, format.isEmpty() ? nullptr : format.constData())) {
            bannerPanel->hide();
            return;
        }
        bannerPicture->setPixmap(picture);
        bannerPicture->resize(picture.size());
        bannerMovie->hide();
        bannerPicture->show();
        bannerPanel->setFixedHeight(picture.height() + 10);
    }
}

void BrandingDisplay::ApplyLinks() {
    if (auto* linksPanel = Find<QFrame>(window_, "panLinks")) {
        linksPanel->setVisible(branding_.LinksVisible);
    }
    const struct {
        const char* name;
        const std::string& caption;
        const std::string& address;
    } links[] = {{"lblLink1URL", branding_.Link1Caption, branding_.Link1URL},
                 {"lblLink2URL", branding_.Link2Caption, branding_.Link2URL}};
    for (const auto& link : links) {
        if (auto* label = Find<QLabel>(window_, link.name)) {
            label->setTextFormat(Qt::RichText);
            label->setText(LinkLabelText(link.caption));
            // The tip tells where the link leads, as the label's own href does not.
            label->setToolTip(BytesToDisplay(link.address));
        }
    }
}

void BrandingDisplay::ApplySkinAndIcon() {
    if (branding_.SkinPath) {
        QFile skin(PathToQString(branding_.SkinPath->string()));
        // A skin that cannot be opened leaves the present look alone.
        if (skin.open(QIODevice::ReadOnly)) {
            // The publisher's look replaces the built-in one in every window of the program.
            qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
        }
    }
    if (branding_.IconPath) {
        const QIcon icon(PathToQString(branding_.IconPath->string()));
        if (!icon.isNull()) {
            qApp->setWindowIcon(icon);
            window_.setWindowIcon(icon);
        }
    }
}

// A QLabel has no clicked signal, so the banner labels are watched through eventFilter. Passing
// this as the context ends the connections when this object goes, so no lambda runs on a deleted
// one.
void BrandingDisplay::Connect() {
    for (const char* name : {"imgBanner", "gifBanner"}) {
        if (auto* picture = Find<QLabel>(window_, name)) {
            picture->installEventFilter(this);
        }
    }
    if (auto* button = Find<QPushButton>(window_, "btnMakeMoney")) {
        connect(button, &QPushButton::clicked, this, [this] { onMakeMoneyClicked(); });
    }
    if (auto* button = Find<QAbstractButton>(window_, "btnHelp")) {
        connect(button, &QAbstractButton::clicked, this, [this] { onHelpClicked(); });
    }
    if (auto* button = Find<QPushButton>(window_, "btnAbout")) {
        connect(button, &QPushButton::clicked, this, [this] { onAboutClicked(); });
    }
    if (auto* label = Find<QLabel>(window_, "lblLink1URL")) {
        connect(label, &QLabel::linkActivated, this, [this] { OpenLabelLink(branding_.Link1URL); });
    }
    if (auto* label = Find<QLabel>(window_, "lblLink2URL")) {
        connect(label, &QLabel::linkActivated, this, [this] { OpenLabelLink(branding_.Link2URL); });
    }
    if (auto* welcome = Find<QTextBrowser>(window_, "prfWelcome")) {
        // The welcome page never follows a link itself; the browser opens it.
        welcome->setOpenLinks(false);
        welcome->setOpenExternalLinks(false);
        connect(welcome, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            OpenLink(url.toString(QUrl::FullyEncoded).toStdString());
        });
    }
}

// A click counts when the left button is released inside the picture, so a user can still drag off
// it to change their mind. The base class's result is returned, which lets the label handle the
// event as well.
bool BrandingDisplay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* picture = qobject_cast<QWidget*>(watched);
        if (mouse->button() == Qt::LeftButton && picture != nullptr &&
            picture->rect().contains(mouse->position().toPoint())) {
            onBannerClicked();
        }
    }
    return QObject::eventFilter(watched, event);
}

// An address that fails the first test is dropped without a message; after that, every failure is
// shown to the user. The finder is asked anew at each call, so its present answer counts.
// Exceptions become a message here because the callers run from Qt signals and events, and an
// exception must not pass through the event loop.
bool BrandingDisplay::Open(const std::string& address) {
    if (!IsBrowsableAddress(address)) {
        return false;
    }
    try {
        const std::optional<BrowserCommand> browser = findBrowser_();
        if (!browser) {
            window_.Messages().Error(CannotOpen(address) +
                                     "no web browser is set up on this system. Install one, "
                                     "or name it in the BROWSER environment variable.");
            return false;
        }
        if (!OpenInBrowser(address, window_.Launcher(), browser)) {
            window_.Messages().Error(CannotOpen(address) + browser->program +
                                     " could not be started.");
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        window_.Messages().Error(error.what());
        return false;
    }
}

void BrandingDisplay::onBannerClicked() {
    if (!branding_.Info.BannerURL.empty()) {
        Open(branding_.Info.BannerURL);
    }
}

void BrandingDisplay::onMakeMoneyClicked() {
    Open(branding_.Info.AffiliateURL);
}

void BrandingDisplay::onHelpClicked() {
    Open(branding_.Info.AppHelpURL);
}

// Links in a text must pass two tests, this one and the one in Open. The buttons and the banner go
// through the test in Open alone.
void BrandingDisplay::OpenLink(const std::string& address) {
    if (IsWebOrMailAddress(address)) {
        Open(address);
    }
}

void BrandingDisplay::OpenLabelLink(const std::string& address) {
    if (!IsWebOrMailAddress(address)) {
        return;
    }
    // The handler's own failure comes later, when xdg-open ends; the window may be gone then.
    const QPointer<BrandingDisplay> alive(this);
    // The address is captured by value, as the call may come long after this method has returned.
    // The guard is tested before window_ is touched, because window_ is reached through this
    // object.
    const auto failed = [this, alive, address](int exitCode) {
        if (alive != nullptr) {
            window_.Messages().Error(CannotOpen(address) + HandlerFailure(exitCode));
        }
    };
    // A false result means xdg-open did not start, and is told at once; the callback covers an
    // xdg-open that started and then gave up.
    if (!OpenWithDefaultHandler(address, window_.Launcher(), failed)) {
        window_.Messages().Error(CannotOpen(address) +
                                 "xdg-open could not be started. It comes with the package "
                                 "xdg-utils.");
    }
}

void BrandingDisplay::onAboutClicked() {
    // The box lives on the stack and is built anew for each click, so nothing may use it after
    // this method returns.
    AboutBox about(branding_.Info, &window_);
    window_.Modal().Run(about);
}

}  // namespace pf
