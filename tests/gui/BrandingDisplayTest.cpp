// A publisher's copy as it starts: the branding file's caption, news button, Make Money
// caption, welcome page, banner, links, skin and icon in the real main window, and what the
// banner, the buttons and the links open.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMovie>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "aeslib/BrandingPassPhrase.h"
#include "branding/Branding.h"
#include "common/AesFile.h"
#include "config/TagDocument.h"
#include "gui/BrandingDisplay.h"
#include "gui/MainWindow.h"
#include "gui/QtPlatform.h"
#include "helpers/FakeUi.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using Words = std::vector<std::string>;
using Tags = std::vector<std::pair<std::string, std::string>>;

// Stands in for the system's browser. Its fixed program and leading --new-tab let Opened() tell a
// browser launch from an xdg-open one and find the address behind the option.
const BrowserCommand kBrowser{"/usr/bin/test-browser", {"--new-tab"}, 1};

// A test first puts the branding file and pictures into appFolder and then calls StartWindow,
// since the branding is read while the window starts. What the window launches, reports or opens
// as a dialog is then looked up in fakes.
class BrandingDisplayTest : public ::testing::Test {
protected:
    ~BrandingDisplayTest() override {
        // The window goes first, while fakes and the folder still exist. The style sheet and icon
        // belong to the application, which outlives the test, so a publisher's skin would
        // otherwise carry over into the next one.
        window.reset();
        qApp->setStyleSheet(QString());
        qApp->setWindowIcon(QIcon());
    }

    // Writes the branding file, encrypted as the publisher's tool writes it; tags in the order
    // the program reads them.
    void WriteBranding(const Tags& tags) const {
        // Each entry ends with CR LF and the document is encrypted as a whole. The path is the
        // same on each call, so a test can write another branding between two windows.
        std::string document;
        for (const auto& [name, value] : tags) {
            document += TagEntry(name, value) + "\r\n";
        }
        EncryptToContainerFile(document, appFolder / kBrandingFileName, BrandingPassPhrase());
    }

    // copy_file without options throws when the target exists, so a name can be copied into the
    // folder only once per test.
    void CopyFixture(const char* fixture, const std::string& name) const {
        std::filesystem::copy_file(test::TestDataFolder() / "gui" / fixture, appFolder / name);
    }

    // A failed ASSERT in here leaves only this helper; the test that called it runs on.
    void StartWindow() {
        auto options = test::MakeWindowOptions(appFolder.path(), fakes);
        options.timerAllowed = true;  // the test ends long before its first tick
        window = std::make_unique<MainWindow>(std::move(options));
        // Takes the display that the window already has and makes one only when there is none, so
        // that a test works with the one that serves the window's controls.
        display = window->findChild<BrandingDisplay*>();
        if (display == nullptr) {
            display = new BrandingDisplay(*window, LoadBranding(appFolder.path()));
        }
        // Must come before the first click, so that no test looks for or starts the browser of the
        // machine it runs on.
        display->SetBrowserFinder([] { return kBrowser; });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename T>
    T* Find(const char* name) const {
        T* widget = window->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(widget, nullptr) << "no control named " << name;
        return widget;
    }

    // isVisibleTo leaves the window's own state out and looks at the widgets between it and the
    // control. A control on a page that is not the current one therefore counts as not shown.
    bool Shown(const char* name) const { return Find<QWidget>(name)->isVisibleTo(window.get()); }

    void Click(const char* name) const { QTest::mouseClick(Find<QWidget>(name), Qt::LeftButton); }

    // The addresses handed to the browser, one per launch ("" for none).
    Words Opened() const {
        // Arguments of --new-tab and an address yield the address, and --new-tab alone yields an
        // empty string, which stands for the browser's start page. Each launch is expected to be
        // kBrowser, so a test that also uses xdg-open has to look at those launches separately.
        Words opened;
        for (const auto& launch : fakes.launcher->launches) {
            EXPECT_EQ(launch.program, kBrowser.program);
            const Words& args = launch.arguments;
            EXPECT_FALSE(args.empty() || args[0] != "--new-tab");
            opened.push_back(args.size() > 1 ? args[1] : "");
            EXPECT_LE(args.size(), 2u);
        }
        return opened;
    }

    QWidget* CurrentMainPage() const { return Find<QStackedWidget>("pgcPrinc")->currentWidget(); }

    test::TempDir appFolder;
    test::FakeUi fakes;
    std::unique_ptr<MainWindow> window;
    // Belongs to the window when found as its child, so it must not be used once window has been
    // reset.
    BrandingDisplay* display = nullptr;
};

TEST_F(BrandingDisplayTest, WithoutBrandingFileTheWindowKeepsItsDesign) {
    StartWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Parafold"));
    EXPECT_TRUE(Shown("btnNews"));
    EXPECT_EQ(Find<QAbstractButton>("btnMakeMoney")->text(), QStringLiteral("&Make Money"));
    EXPECT_EQ(CurrentMainPage(), Find<QWidget>("stsMain"));
    // With no welcome page to leave first, the news timer runs from the start.
    EXPECT_TRUE(window->NewsTimer()->isActive());
    EXPECT_TRUE(Shown("panBanner"));
    EXPECT_EQ(Find<QFrame>("panBanner")->height(), 65);
    EXPECT_TRUE(Shown("panLinks"));
    EXPECT_TRUE(Find<QLabel>("lblLink1URL")->text().contains(QStringLiteral(">Google<")));
    EXPECT_TRUE(Find<QLabel>("lblLink2URL")->text().contains(QStringLiteral(">Google<")));

    // Make Money and Help start the browser on its start page; the banner opens nothing.
    Click("btnMakeMoney");
    Click("btnHelp");
    Click("imgBanner");
    EXPECT_EQ(Opened(), (Words{"", ""}));

    // Has to be queued before the click, because the dialog is opened and handled while Click
    // runs; afterwards there is no box left to look into.
    fakes.modal->handlers.push_back([](QDialog& about) {
        EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lblProductName"))->text(), QString());
        return int(QDialog::Accepted);
    });
    Click("btnAbout");
    EXPECT_EQ(fakes.modal->titles, (Words{"About ..."}));
}

TEST_F(BrandingDisplayTest, APublishersCopyOpensOnItsWelcomePageWithItsNamesAndGifBanner) {
    // The stored picture is called banner1.dat, whatever file name the Banner1 entry gives. That
    // entry holds a Windows path and, after the ^, the address that a click opens.
    CopyFixture("banner.gif", "banner1.dat");
    // The affiliate address carries a placeholder that is filled from AffiliateID:
    // aff=%%AFFILIATEID%% must reach the browser as aff=pub42. The AboutText and Welcome1 values
    // show that line breaks, quotes and markup survive being written as tags and read back.
    WriteBranding({
        {"ApplicationName", "Example Writer"},
        {"BranderType", "Gold"},
        {"AffiliateURL", "https://shop.example/?aff=%%AFFILIATEID%%"},
        {"AffiliateID", "pub42"},
        {"GoldNewsBaseURL", "http://127.0.0.1:9/news/"},
        {"GoldPublID", "gold-1"},
        {"MakeMoneyButton", "Earn & Learn"},
        {"AppHelpURL", "https://help.example/start"},
        {"CopyrightYears", "2005-2026"},
        {"CopyrightCompany", "Example Ltd"},
        {"AboutText", "Made for writers.\r\nSecond line."},
        {"Welcome1",
         "<h1>Welcome to Example Writer</h1><a href=\"https://welcome.example/\">go</a>"},
        {"Banner1", "C:\\pictures\\Moving.GIF^https://banner.example/"},
        {"Link1", "Docs & more^https://docs.example/"},
        {"SynFileName", (appFolder / "publisher.syn").string()},
    });
    StartWindow();

    EXPECT_EQ(window->windowTitle(), QStringLiteral("Example Writer v2.0"));
    // Qt takes a single & in a button's text as the shortcut mark, so the publisher's & has to be
    // doubled to be seen as a character.
    EXPECT_EQ(Find<QAbstractButton>("btnMakeMoney")->text(), QStringLiteral("Earn && Learn"));
    EXPECT_EQ(display->Branding().SynonymListPath, (appFolder / "publisher.syn").string());

    // The welcome page first; the news timer waits until it is left.
    EXPECT_EQ(CurrentMainPage(), Find<QWidget>("stsWelcome"));
    EXPECT_TRUE(Find<QTextBrowser>("prfWelcome")
                    ->toPlainText()
                    .contains(QStringLiteral("Welcome to Example Writer")));
    EXPECT_FALSE(window->NewsTimer()->isActive());
    // Leaves the welcome page. The checks on either side show that this click both changes the
    // page and starts the news timer.
    Click("bsSkinButton1");
    EXPECT_EQ(CurrentMainPage(), Find<QWidget>("stsMain"));
    EXPECT_TRUE(window->NewsTimer()->isActive());
    EXPECT_TRUE(Shown("btnNews"));

    // The animated banner in place of the still one, the bar 10 pixels higher.
    auto* gif = Find<QLabel>("gifBanner");
    // An ASSERT, because the lines below follow the movie pointer.
    ASSERT_NE(gif->movie(), nullptr);
    EXPECT_EQ(gif->movie()->frameCount(), 2);
    EXPECT_EQ(gif->movie()->state(), QMovie::Running);
    EXPECT_EQ(gif->size(), QSize(30, 12));
    EXPECT_TRUE(Shown("gifBanner"));
    EXPECT_FALSE(Shown("imgBanner"));
    EXPECT_EQ(Find<QFrame>("panBanner")->height(), 22);
    EXPECT_EQ(gif->cursor().shape(), Qt::PointingHandCursor);
    // Centred in its bar.
    EXPECT_EQ(gif->x(), Find<QFrame>("panBanner")->width() / 2 - 15);
    // Half of the bar's extra height: (22 - 12) / 2 = 5.
    EXPECT_EQ(gif->y(), 5);
    // Read where it lies: nothing in the app folder was renamed or created.
    EXPECT_TRUE(std::filesystem::exists(appFolder / "banner1.dat"));
    EXPECT_FALSE(std::filesystem::exists(appFolder / "Moving.GIF"));

    // One link: the second label is empty.
    EXPECT_TRUE(Shown("panLinks"));
    // The label is rich text, so the & in the name must be written as &amp;. Its href is only #,
    // which means that the address has to come from the branding when the link is activated.
    EXPECT_EQ(Find<QLabel>("lblLink1URL")->text(),
              QStringLiteral("<a href=\"#\">Docs &amp; more</a>"));
    EXPECT_TRUE(Find<QLabel>("lblLink2URL")->text().isEmpty());

    Click("gifBanner");
    Click("btnMakeMoney");
    Click("btnHelp");
    // Emits the signal that a click on the link would send, which spares the test from finding
    // where the link is drawn on the page. Opened() lists launches in order, so this address is
    // expected last.
    emit Find<QTextBrowser>("prfWelcome")
        ->anchorClicked(QUrl(QStringLiteral("https://welcome.example/")));
    EXPECT_EQ(Opened(), (Words{"https://banner.example/", "https://shop.example/?aff=pub42",
                               "https://help.example/start", "https://welcome.example/"}));
    // The link label goes to the system's handler for web addresses.
    emit Find<QLabel>("lblLink1URL")->linkActivated(QStringLiteral("#"));
    ASSERT_FALSE(fakes.launcher->launches.empty());
    EXPECT_EQ(fakes.launcher->launches.back().program, "xdg-open");
    EXPECT_EQ(fakes.launcher->launches.back().arguments, Words{"https://docs.example/"});
    fakes.launcher->launches.pop_back();

    QString productName;
    QString aboutText;
    // Copies the texts out while the dialog is alive, as the checks come after the click has
    // returned.
    fakes.modal->handlers.push_back([&](QDialog& about) {
        productName = about.findChild<QLabel*>(QStringLiteral("lblProductName"))->text();
        aboutText = about.findChild<QPlainTextEdit*>(QStringLiteral("memAbout"))->toPlainText();
        return int(QDialog::Accepted);
    });
    Click("btnAbout");
    EXPECT_EQ(fakes.modal->titles, (Words{"About Example Writer..."}));
    EXPECT_EQ(productName, QStringLiteral("Example Writer"));
    // The memo gives line breaks back as a single LF, so the CR LF of the tag does not appear
    // here.
    EXPECT_EQ(aboutText, QStringLiteral("Made for writers.\nSecond line."));
}

TEST_F(BrandingDisplayTest, AStillBannerTakesItsPicturesSizeAndAnEmptyAddressOpensNothing) {
    CopyFixture("banner.png", "banner1.dat");
    WriteBranding({
        {"ApplicationName", "Still"},
        {"BranderType", "master"},  // not a known type: no news button
        {"MasterNewsBaseURL", "http://127.0.0.1:9/"},
        {"MasterPublID", "m"},
        {"Banner1", "folder\\picture.png^"},
        {"Link1", "One^https://one.example/"},
        {"Link2", "Two^mailto:two@example.com"},
    });
    StartWindow();

    EXPECT_FALSE(Shown("btnNews"));
    // No MakeMoneyButton tag was written, so the designed caption stays, although the file does
    // change other parts of the window.
    EXPECT_EQ(Find<QAbstractButton>("btnMakeMoney")->text(), QStringLiteral("&Make Money"));
    EXPECT_EQ(CurrentMainPage(), Find<QWidget>("stsMain"));
    EXPECT_TRUE(window->NewsTimer()->isActive());

    auto* picture = Find<QLabel>("imgBanner");
    EXPECT_TRUE(Shown("imgBanner"));
    EXPECT_FALSE(Shown("gifBanner"));
    EXPECT_EQ(picture->pixmap().size(), QSize(40, 20));
    EXPECT_EQ(picture->size(), QSize(40, 20));
    // The same rule as for the animated banner: 20 pixels of picture and 10 more for the bar.
    EXPECT_EQ(Find<QFrame>("panBanner")->height(), 30);
    // Nothing follows the ^ in the Banner1 entry, so the banner must not look like a link, and the
    // click below must not start even an empty browser.
    EXPECT_NE(picture->cursor().shape(), Qt::PointingHandCursor);
    Click("imgBanner");
    EXPECT_TRUE(fakes.launcher->launches.empty());

    // Both links, in either order, each handed to the system's handler for its kind (a mail
    // address goes to the mail program, not the browser), the address as the one argument.
    const QString both = Find<QLabel>("lblLink1URL")->text() + Find<QLabel>("lblLink2URL")->text();
    EXPECT_TRUE(both.contains(QStringLiteral(">One<")) && both.contains(QStringLiteral(">Two<")));
    emit Find<QLabel>("lblLink1URL")->linkActivated(QStringLiteral("#"));
    emit Find<QLabel>("lblLink2URL")->linkActivated(QStringLiteral("#"));
    Words handed;
    for (const auto& launch : fakes.launcher->launches) {
        EXPECT_EQ(launch.program, "xdg-open");
        // Stops the test before arguments[0] would be read from an empty list.
        ASSERT_EQ(launch.arguments.size(), 1u);
        handed.push_back(launch.arguments[0]);
    }
    std::sort(handed.begin(), handed.end());
    EXPECT_EQ(handed, (Words{"https://one.example/", "mailto:two@example.com"}));
}

TEST_F(BrandingDisplayTest, AddressesThatAreNotWebOrMailAreNeverHandedOver) {
    // One value per kind of refusal: an option that a browser would obey instead of opening, a
    // local file for a button and for a link, and an empty address.
    WriteBranding({
        {"AffiliateURL", "--kiosk"},
        {"AppHelpURL", "file:///etc/passwd"},
        {"Link1", "Local^file:///etc/passwd"},
        {"Link2", "Empty^"},
    });
    StartWindow();
    Click("btnMakeMoney");
    Click("btnHelp");
    emit Find<QLabel>("lblLink1URL")->linkActivated(QStringLiteral("#"));
    emit Find<QLabel>("lblLink2URL")->linkActivated(QStringLiteral("#"));
    emit Find<QTextBrowser>("prfWelcome")
        ->anchorClicked(QUrl(QStringLiteral("javascript:alert(1)")));
    // Refused addresses do not fall back to the browser's start page either, unlike Make Money and
    // Help without a branding file, which start it with no address.
    EXPECT_TRUE(fakes.launcher->launches.empty());
}

// A link that cannot open says why, as Open File does: no browser, a browser or xdg-open that
// does not start, or xdg-open that ends without opening it.
TEST_F(BrandingDisplayTest, ALinkThatCannotOpenSaysWhy) {
    WriteBranding(
        {{"AppHelpURL", "https://help.example/"}, {"Link1", "Docs^https://docs.example/"}});
    StartWindow();
    // Gives the text of the newest message and expects it to be an error. The early return keeps
    // back() away from an empty list, and it spells out std::string because all returns of a
    // lambda must have the same type.
    const auto lastError = [&] {
        EXPECT_FALSE(fakes.messages->messages.empty());
        if (fakes.messages->messages.empty()) {
            return std::string();
        }
        EXPECT_EQ(fakes.messages->messages.back().kind, test::RecordingMessages::Kind::Error);
        return fakes.messages->messages.back().text;
    };

    // An empty optional means that no browser was found, so the launcher must not be called at
    // all.
    display->SetBrowserFinder([] { return std::optional<BrowserCommand>(); });
    Click("btnHelp");
    EXPECT_TRUE(fakes.launcher->launches.empty());
    EXPECT_EQ(lastError(),
              "Cannot open \"https://help.example/\": no web browser is set up on this system. "
              "Install one, or name it in the BROWSER environment variable.");

    display->SetBrowserFinder([] { return kBrowser; });
    // From here on the fake reports each start as failed. The browser and xdg-open take different
    // paths to their message, so both are tried.
    fakes.launcher->result = false;  // the program is not there
    Click("btnHelp");
    EXPECT_EQ(lastError(),
              "Cannot open \"https://help.example/\": /usr/bin/test-browser could not be started.");
    emit Find<QLabel>("lblLink1URL")->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(lastError(),
              "Cannot open \"https://docs.example/\": xdg-open could not be started. "
              "It comes with the package xdg-utils.");

    // xdg-open starts and later ends without a program for the address.
    fakes.launcher->result = true;
    // Forgets the earlier errors, so that the empty list checked below speaks for this click
    // alone: a start that worked says nothing yet.
    fakes.messages->Clear();
    emit Find<QLabel>("lblLink1URL")->linkActivated(QStringLiteral("#"));
    EXPECT_TRUE(fakes.messages->messages.empty());
    // One watcher after several launches: the failed starts and the browser launches have left
    // none behind.
    ASSERT_EQ(fakes.launcher->watchers.size(), 1u);
    // Plays the end of xdg-open with exit code 3; the message is expected only now.
    fakes.launcher->watchers[0](3);
    EXPECT_EQ(lastError(),
              "Cannot open \"https://docs.example/\": the desktop has no program for "
              "addresses of this kind (xdg-open found none).");
    // Once the window is gone, a late end says nothing.
    window.reset();
    fakes.messages->Clear();
    // The fake still holds the callback, as a running program would. Calling it now shows that it
    // copes with the window being destroyed.
    fakes.launcher->watchers[0](4);
    EXPECT_TRUE(fakes.messages->messages.empty());
}

// The system's launcher tells of a program that ends in failure, and of one that is not there.
TEST(QtProgramLauncherTest, AWatchedProgramThatFailsIsReportedWithItsExitCode) {
    QtProgramLauncher launcher;
    std::vector<int> failures;
    const auto record = [&](int code) { failures.push_back(code); };
    // Two programs share one recorder, so the list must end as exactly {3}: the exit code of the
    // first, and nothing for the second, which ends with 0.
    ASSERT_TRUE(launcher.StartWatched("/bin/sh", {"-c", "exit 3"}, record));
    ASSERT_TRUE(launcher.StartWatched("/bin/sh", {"-c", "exit 0"}, record));
    // Waits for the report for at most 10 seconds while events are processed, and goes on as soon
    // as it is there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !failures.empty(); }, 10000));
    QTest::qWait(200);  // the successful one has ended too
    EXPECT_EQ(failures, std::vector<int>{3});
    // A program that is missing is told by the return value, at once.
    EXPECT_FALSE(launcher.StartWatched("/nonexistent/xdg-open", {"https://a.example/"}, record));
}

TEST_F(BrandingDisplayTest, ABannerThatCannotBeShownHidesTheBar) {
    // In order: no stored picture, unreadable bytes under a still and under an animated name, and
    // an entry with an address but no file name.
    const struct {
        const char* entry;
        const char* storedBytes;  // nullptr: no stored picture
    } cases[] = {
        {"pic.png^https://b.example/", nullptr},
        {"pic.png^https://b.example/", "not a picture"},
        {"pic.gif^https://b.example/", "not a picture"},
        {"^https://b.example/", "unused"},
    };
    for (const auto& c : cases) {
        // Clears the picture of the case before, so that a case with nullptr really has none.
        // Removing a file that is not there is no error.
        std::filesystem::remove(appFolder / "banner1.dat");
        if (c.storedBytes != nullptr) {
            appFolder.Write("banner1.dat", c.storedBytes);
        }
        WriteBranding({{"Banner1", c.entry}});
        StartWindow();
        EXPECT_FALSE(Shown("panBanner")) << c.entry;
        Click("btnHelp");  // the window still works
        // Closed before the next round, because the assignment in StartWindow builds the new
        // window before it destroys the old one, and two would exist for a while.
        window.reset();
    }
}

TEST_F(BrandingDisplayTest, SkinAndIconOfThePublisherAreUsed) {
    // The skin is a plain Qt style sheet, and its text must reach the application unchanged.
    appFolder.Write("mainskin.dat", "QPushButton { color: rgb(1, 2, 3); }");
    CopyFixture("main.ico", "main.ico");
    WriteBranding({{"ApplicationName", "Skinned"}});
    StartWindow();
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QPushButton { color: rgb(1, 2, 3); }"));
    EXPECT_FALSE(window->windowIcon().isNull());
    // value(0) gives an invalid size when the icon has no sizes, so the check fails instead of
    // reading past the list.
    EXPECT_EQ(window->windowIcon().availableSizes().value(0), QSize(16, 16));
}

TEST_F(BrandingDisplayTest, AnEmptyApplicationNameKeepsTheDesignedCaption) {
    // The name tag is present but empty, which must count as no name. With these Master news tags
    // the type Free keeps the news button, where "master" in lower case loses it.
    WriteBranding({{"ApplicationName", ""},
                   {"BranderType", "Free"},
                   {"MasterNewsBaseURL", "http://127.0.0.1:9/"},
                   {"MasterPublID", "free-1"}});
    StartWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Parafold"));
    EXPECT_TRUE(Shown("btnNews"));
    EXPECT_FALSE(Shown("panBanner"));  // a branding file without banner entries
    EXPECT_FALSE(Shown("panLinks"));   // ... and without links
}

}  // namespace
}  // namespace pf
