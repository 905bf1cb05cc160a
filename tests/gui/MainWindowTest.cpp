// The main window as a user meets it: its controls, the wizard's pages and checks, the note
// on the last page and the enabling of the insertion texts.

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "gui/ByteTextWidgets.h"
#include "gui/FileDialogs.h"
#include "gui/WindowObservers.h"
#include "gui/WizardFlow.h"
#include "helpers/WindowFixture.h"

namespace pf {
namespace {

using test::RecordingMessages;
using test::WindowFixture;

// ---------------------------------------------------------------------------------------------
// The page flow on its own

struct FlowCase {
    WizardActions actions;
    // Page numbers in the order visited, from the first page to the last; read backwards they are
    // the route of the Back button.
    std::vector<int> pages;
};

// Pages 0 and 7 belong to every route; swap adds page 1, synonym adds 2 to 4 and insert adds 5 and
// 6. So swap with insert gives 0, 1, 5, 6, 7. A row without any action is absent because the
// window refuses to leave page 0 that way. The table serves the bare functions and the real window
// alike.
const FlowCase kFlowCases[] = {
    {{true, false, false}, {0, 1, 7}},
    {{false, true, false}, {0, 2, 3, 4, 7}},
    {{false, false, true}, {0, 5, 6, 7}},
    {{true, true, false}, {0, 1, 2, 3, 4, 7}},
    {{true, false, true}, {0, 1, 5, 6, 7}},
    {{false, true, true}, {0, 2, 3, 4, 5, 6, 7}},
    {{true, true, true}, {0, 1, 2, 3, 4, 5, 6, 7}},
};

// Names the failing row in test messages. The first part is made a std::string because two plain
// literals cannot be added.
std::string Describe(WizardActions a) {
    return std::string(a.swap ? "swap " : "") + (a.synonym ? "synonym " : "") +
           (a.insert ? "insert" : "");
}

TEST(WizardFlow, NextAndBackVisitThePagesOfTheChosenActions) {
    for (const auto& c : kFlowCases) {
        std::vector<int> forward{0};
        // The longest route has eight pages, so the limit of ten is not reached by a correct walk
        // but ends one that stays on a page or goes round in circles.
        while (forward.back() != kPageFinish && forward.size() < 10) {
            forward.push_back(NextWizardPage(forward.back(), c.actions));
        }
        EXPECT_EQ(forward, c.pages) << Describe(c.actions);

        std::vector<int> backward{kPageFinish};
        while (backward.back() != kPageWelcomeActions && backward.size() < 10) {
            backward.push_back(BackWizardPage(backward.back(), c.actions));
        }
        // Back has to undo Next step by step, so one expected list, reversed, covers both
        // directions.
        std::vector<int> reversed(c.pages.rbegin(), c.pages.rend());
        EXPECT_EQ(backward, reversed) << Describe(c.actions);
    }
}

TEST(WizardFlow, EndsStayAndButtonsFollowThePage) {
    const WizardActions all{true, true, true};
    // At either end the functions return the page they were given, so a step too many cannot lead
    // outside the page range.
    EXPECT_EQ(BackWizardPage(kPageWelcomeActions, all), kPageWelcomeActions);
    EXPECT_EQ(NextWizardPage(kPageFinish, all), kPageFinish);
    for (int page = 0; page < kWizardPageCount; ++page) {
        // The button states follow from the page number alone; the chosen actions play no part.
        EXPECT_EQ(BackEnabledOn(page), page != 0);
        EXPECT_EQ(NextEnabledOn(page), page != 7);
    }
}

// The first argument decides the sentence: with swap on, the synonym step reads the swap output,
// otherwise the selected articles. The second only puts "NOTE: " in front. Insert has no
// influence.
TEST(WizardFlow, ActionNoteDependsOnSwapAndSynonymAndOnTheBoxSet) {
    const std::string fromSwap =
        "The input files for synonym replacement will be the output files of the swap process.";
    const std::string fromSelection =
        "The input files for synonym replacement will be the initial selected articles.";
    EXPECT_EQ(ActionNote({true, true, false}, false), fromSwap);
    EXPECT_EQ(ActionNote({true, true, true}, true), "NOTE: " + fromSwap);
    EXPECT_EQ(ActionNote({false, true, false}, false), fromSelection);
    EXPECT_EQ(ActionNote({false, true, true}, true), "NOTE: " + fromSelection);
    // Without synonym there is no note at all, which is different from an empty one: the window
    // then leaves the label as it is.
    EXPECT_EQ(ActionNote({true, false, true}, true), std::nullopt);
    EXPECT_EQ(ActionNote({false, false, false}, false), std::nullopt);
}

// A maximum of zero or less becomes an empty bar with maximum 1, because a QProgressBar whose
// range is 0 to 0 shows a busy indicator. Positions are held between 0 and the maximum, so 25 of
// 10 gives 10 and -1 gives 0.
TEST(Gauge, MapsTheRunGaugeOntoTheBar) {
    const struct {
        // The run counts in 64 bits but the bar takes int. A maximum of 4,000,000,000 is therefore
        // scaled down to 2147483647, and the position with it: half of that is 1073741823.5, cut
        // to 1073741823.
        std::int64_t maximum, position;
        int barMaximum, barValue;
    } cases[] = {
        {100, 0, 100, 0}, {100, 40, 100, 40},
        {0, 0, 1, 0},  // an empty bar, not a busy indicator
        {0, 5, 1, 0},     {-3, 2, 1, 0},
        {10, 25, 10, 10},  // a position past the end shows a full bar
        {10, -1, 10, 0},  {4'000'000'000LL, 2'000'000'000LL, 2147483647, 1073741823},
    };
    for (const auto& c : cases) {
        const GaugeBarState state = MapGauge(c.maximum, c.position);
        EXPECT_EQ(state.maximum, c.barMaximum) << c.maximum << " " << c.position;
        EXPECT_EQ(state.value, c.barValue) << c.maximum << " " << c.position;
    }
}

TEST(FileFilter, TurnsDescriptionPatternPairsIntoQtFilters) {
    // A description that already shows its pattern in brackets is taken as it is, so the pattern
    // does not appear twice.
    EXPECT_EQ(ToQtFileFilter("Settings files (*.set)|*.set"), "Settings files (*.set)");
    EXPECT_EQ(ToQtFileFilter("Synonym  List (*.syn)|*.syn"), "Synonym  List (*.syn)");
    // Here the first description has no brackets, so its pattern is added, with the semicolon
    // turned into the space Qt expects. Qt separates whole filters with two semicolons, and the
    // second pair keeps its own brackets.
    EXPECT_EQ(ToQtFileFilter("Text|*.txt;*.text|All (*.*)|*.*"), "Text (*.txt *.text);;All (*.*)");
}

// ---------------------------------------------------------------------------------------------
// The window at start

using MainWindowAtStart = WindowFixture;

TEST_F(MainWindowAtStart, StartsOnTheMainPageWithTheFirstWizardPage) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Parafold"));
    EXPECT_EQ(window->size(), QSize(796, 656));
    auto* outerPages = Find<QStackedWidget>("pgcPrinc");
    EXPECT_EQ(outerPages->currentWidget(), Find<QWidget>("stsMain"));
    // Without a welcome page the main page is the only one.
    EXPECT_EQ(outerPages->count(), 1);
    EXPECT_EQ(PageIndex(), 0);
    EXPECT_FALSE(Find<QPushButton>("btnBack")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("btnNext")->isEnabled());
    // These depend on the insertion boxes, which start unchecked. The five text blocks below start
    // enabled, with no box to tick first.
    for (const char* name : {"memHeader", "memMiddle", "memFooter", "chkPlaceHeader"}) {
        EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
    }
    for (const char* name : {"memTB1", "memTB2", "memTB3", "memTB4", "memTB5"}) {
        EXPECT_TRUE(Find<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_EQ(Find<QLabel>("lblStatus")->text(),
              QStringLiteral("Press the button below to process your articles."));
    EXPECT_TRUE(Find<QRadioButton>("rbtPerc1")->isChecked());
    for (const char* name : {"speNumParag", "speNumArt", "edtCopies"}) {
        auto* spin = Find<QSpinBox>(name);
        EXPECT_EQ(spin->value(), 1) << name;
        EXPECT_EQ(spin->minimum(), 1) << name;
        EXPECT_EQ(spin->maximum(), 1000000) << name;
    }
    auto* gauge = Find<QProgressBar>("bsSkinGauge1");
    // The bar starts with a real range, since a maximum of 0 would show it as busy before anything
    // runs.
    EXPECT_EQ(gauge->maximum(), 100);
    EXPECT_EQ(gauge->value(), 0);
    EXPECT_TRUE(Find<QPlainTextEdit>("memLog")->isReadOnly());
    EXPECT_FALSE(window->NewsTimer()->isActive());  // the options keep it off in tests
    // The interval is set even when the timer is not started, so it can be checked without waiting
    // for a tick.
    EXPECT_EQ(window->NewsTimer()->interval(), 2000);
}

TEST_F(MainWindowAtStart, ControlsCarryTheirCaptions) {
    const std::pair<const char*, const char*> captions[] = {
        {"btnLoad", "&Load Configuration"},
        {"btnSave", "&Save Configuration"},
        {"btnMakeMoney", "&Make Money"},
        {"btnAbout", "&About"},
        {"btnBack", "&Back"},
        {"btnNext", "&Next"},
        {"btnInput", "B&rowse"},
        {"btnOutput", "Br&owse"},
        {"bsSkinButton3", "Selec&t All"},
        {"bsSkinButton4", "&Unselect All"},
        {"chkSwap", "S&wap Articles"},
        {"chkSynonym", "Replace S&ynonyms"},
        {"chkInsert", "&Insert Custom Text"},
        {"rbtPerc0", "Level &0 (No replacement)"},
        {"rbtPerc1", "Level &1 (15%) (Recommended)"},
        {"rbtPerc2", "Level &2 (30%)"},
        {"rbtPerc3", "Level &3 (45%)"},
        {"rbtPerc4", "Level &4 (60%)"},
        {"rbtPerc5", "Level &5 (75%) (Not recommended. Need user intervention)"},
        {"chkInsertHeader", "Insert &Header"},
        {"chkPlaceHeader", "&Place header below the article title (first paragraph)"},
        {"chkMiddle", "Insert Mi&ddle"},
        {"chkFooter", "Insert &Footer"},
        {"btnFinish", "&Process Now!"},
        {"bsSkinButton5", "S&top"},
        {"bsSkinButton1", "&Thanks, just show me the main application"},
    };
    for (const auto& [name, caption] : captions) {
        auto* button = window->findChild<QAbstractButton*>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text().toStdString(), caption) << name;
    }
}

TEST_F(MainWindowAtStart, ControlsWithoutTextHaveAccessibleNames) {
    // These are the names a screen reader announces. Fields, memos and the gauge have no caption
    // of their own to fall back on.
    const std::pair<const char*, const char*> names[] = {
        {"btnNews", "Check News"},
        {"btnUpdate", "Check Updates"},
        {"btnHelp", "Help"},
        {"memLog", "Log"},
        {"lvwItems", "Select Articles (checked will be processed)"},
        {"memHeader", "Header"},
        {"memMiddle", "Middle"},
        {"memFooter", "Footer"},
        {"memTB1", "Text Block 1"},
        {"memTB5", "Text Block 5"},
        {"edtInputFolder", "Input Folder"},
        {"edtKeyword", "Prefix keyword"},
        {"bsSkinGauge1", "Process"},
    };
    for (const auto& [name, accessible] : names) {
        EXPECT_EQ(Find<QWidget>(name)->accessibleName().toStdString(), accessible) << name;
    }
    EXPECT_EQ(Find<QToolButton>("btnNews")->toolTip(), QStringLiteral("Check News"));
}

TEST_F(MainWindowAtStart, ListShowsThreeColumnsWithTheirWidths) {
    auto* list = Find<QTreeView>("lvwItems");
    auto* model = list->model();
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("File Name"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("First Line"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Full path"));
    // Only the first two widths are fixed here; the width of the path column is left open.
    EXPECT_EQ(list->columnWidth(0), 140);
    EXPECT_EQ(list->columnWidth(1), 180);
}

TEST_F(MainWindowAtStart, BannerStaysCentredWhenTheWindowIsResized) {
    auto* bar = Find<QWidget>("panBanner");
    for (const QSize size : {QSize(796, 656), QSize(1200, 800), QSize(420, 500)}) {
        window->resize(size);
        // Resizing reaches the banner through events, so they are processed before any position is
        // read.
        QApplication::processEvents();
        for (const char* name : {"imgBanner", "gifBanner"}) {
            auto* picture = Find<QWidget>(name);
            // Each half is rounded down separately, and the expectation has to do the same. With a
            // bar of 420 and a picture of 101 this gives 210 - 50 = 160, while halving the
            // difference of 319 would give 159. A picture wider than the bar gets a negative x and
            // is cut equally on both sides.
            EXPECT_EQ(picture->x(), bar->width() / 2 - picture->width() / 2) << name;
            EXPECT_EQ(picture->y(), bar->height() / 2 - picture->height() / 2) << name;
        }
    }
    // Read after the last resize, so the heights are shown to hold when the window has changed
    // size.
    EXPECT_EQ(bar->height(), 65);
    EXPECT_EQ(Find<QWidget>("bsSkinPanel1")->height(), 43);
    EXPECT_EQ(Find<QWidget>("panWizard")->height(), 37);
    EXPECT_EQ(Find<QWidget>("panLinks")->height(), 36);
}

TEST_F(MainWindowAtStart, NewsAndUpdateButtonsAnswerWithoutAServer) {
    // No branding file names a news service and no update server is configured, so nothing is
    // requested and each button says so.
    Click("btnNews");
    test::WaitUntilIdle(*window);
    Click("btnUpdate");
    test::WaitUntilIdle(*window);
    EXPECT_EQ(fakes.messages->Texts(),
              (std::vector<std::string>{"There's no news for this application!",
                                        "No update server is configured for this copy of "
                                        "the program."}));
    EXPECT_TRUE(fakes.launcher->launches.empty());
    EXPECT_FALSE(window->LongWorkUnderWay());
}

TEST_F(MainWindowAtStart, AWelcomePageShowsFirstAndEnterLeavesIt) {
    // A second window beside the one from the fixture, so its controls are looked up through
    // welcomed; Find looks in the fixture's own window.
    MainWindow welcomed(test::MakeWindowOptions(appFolder.path(), fakes));
    // The welcome text is handed over before the window is shown, and it adds the second outer
    // page that the count below expects.
    welcomed.SetWelcomeHtml("<p>Hello <b>there</b></p>");
    welcomed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&welcomed));
    auto* pages = welcomed.findChild<QStackedWidget*>(QStringLiteral("pgcPrinc"));
    auto* welcomePage = welcomed.findChild<QWidget*>(QStringLiteral("stsWelcome"));
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->currentWidget(), welcomePage);
    EXPECT_EQ(welcomed.findChild<QTextBrowser*>(QStringLiteral("prfWelcome"))->toPlainText(),
              QStringLiteral("Hello there"));
    // Enter anywhere on the page presses its button.
    QTest::keyClick(welcomed.findChild<QWidget*>(QStringLiteral("prfWelcome")), Qt::Key_Return);
    EXPECT_EQ(pages->currentWidget(), welcomed.findChild<QWidget*>(QStringLiteral("stsMain")));
    // The wizard is still on its first page, so the one key press left the welcome page without
    // also pressing Next.
    EXPECT_EQ(welcomed.findChild<QStackedWidget*>(QStringLiteral("pgcMain"))->currentIndex(), 0);
}

TEST_F(MainWindowAtStart, NewsTimerStartsOnlyWhereTheOptionsAllowIt) {
    EXPECT_FALSE(window->NewsTimer()->isActive());
    auto options = test::MakeWindowOptions(appFolder.path(), fakes);
    options.timerAllowed = true;
    // The options are moved in, so they cannot be used again after this line. The window is not
    // shown and no events are run afterwards, so the tick itself does not happen in this test.
    MainWindow allowed(std::move(options));
    // Without a welcome page the timer starts at creation, once, for one tick.
    EXPECT_TRUE(allowed.NewsTimer()->isActive());
    EXPECT_TRUE(allowed.NewsTimer()->isSingleShot());
    EXPECT_EQ(allowed.NewsTimer()->interval(), 2000);
}

// ---------------------------------------------------------------------------------------------
// Wizard through the window

class WizardInWindow : public WindowFixture {
protected:
    void SetUp() override {
        // Overriding SetUp replaces the base version, so it has to be called here or the fixture's
        // own preparation would be skipped.
        WindowFixture::SetUp();
        input = appFolder.path() / "in";
        output = appFolder.path() / "out";
        // Both folders must really exist, because the first wizard page refuses to go on with a
        // folder that is missing.
        std::filesystem::create_directories(input);
        std::filesystem::create_directories(output);
    }
    // Replaces the field's text by typing, as a user does.
    void Type(const char* name, const std::string& text) {
        auto* edit = Find<QLineEdit>(name);
        edit->setFocus();
        edit->selectAll();
        // Typing alone would add to the selected text only by replacing it, and an empty text
        // types nothing. Deleting first makes Type with "" clear the field too.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromStdString(text));
    }
    void TypeFolders() {
        Type("edtInputFolder", input.string());
        Type("edtOutputFolder", output.string());
    }
    void Choose(WizardActions a) {
        for (const auto& [name, on] :
             {std::pair{"chkSwap", a.swap}, std::pair{"chkSynonym", a.synonym},
              std::pair{"chkInsert", a.insert}}) {
            // A click toggles a box, so only boxes in the wrong state are clicked. This also means
            // that a box already right does not run its reaction, which matters where the note on
            // the last page is checked.
            if (Find<QCheckBox>(name)->isChecked() != on) {
                Click(name);
            }
        }
    }
    std::filesystem::path input, output;
};

TEST_F(WizardInWindow, NextAndBackFollowEveryCombinationOfActions) {
    // Typed once for all rows: the fields keep their text while the wizard moves back and forth.
    TypeFolders();
    for (const auto& c : kFlowCases) {
        Choose(c.actions);
        // Every row starts on page 0, because the Back walk of the row before it ended there.
        std::vector<int> visited{PageIndex()};
        while (Find<QPushButton>("btnNext")->isEnabled()) {
            Click("btnNext");
            visited.push_back(PageIndex());
            // The loop ends when the button is disabled. If the wizard got stuck with the button
            // still enabled, this limit would stop the test instead of letting it run on.
            ASSERT_LT(visited.size(), 10u);
        }
        EXPECT_EQ(visited, c.pages) << Describe(c.actions);
        EXPECT_FALSE(Find<QPushButton>("btnNext")->isEnabled());
        EXPECT_TRUE(Find<QPushButton>("btnBack")->isEnabled());

        std::vector<int> back{PageIndex()};
        while (Find<QPushButton>("btnBack")->isEnabled()) {
            Click("btnBack");
            back.push_back(PageIndex());
            ASSERT_LT(back.size(), 10u);
        }
        EXPECT_EQ(back, std::vector<int>(c.pages.rbegin(), c.pages.rend())) << Describe(c.actions);
    }
    // With valid folders and at least one action in every row, none of the steps may raise a
    // warning.
    EXPECT_TRUE(fakes.messages->messages.empty());
}

// Each refused click gives one message, for the first check that fails: input folder, then output
// folder, then actions. Five clicks therefore give exactly five texts, two for each folder and one
// for the actions.
TEST_F(WizardInWindow, FirstPageChecksFoldersThenActionsInOrder) {
    Click("btnNext");
    Choose({true, false, false});
    Click("btnNext");  // an action alone does not make up for the folders
    Type("edtInputFolder", input.string());
    Click("btnNext");
    // The path has a valid parent but does not exist itself, so it is refused in the same way as
    // the empty field before it.
    Type("edtOutputFolder", (output / "missing").string());
    Click("btnNext");
    Type("edtOutputFolder", output.string());
    // Both folders are valid by now, so the missing action is the only thing left to complain
    // about.
    Choose({false, false, false});
    Click("btnNext");

    EXPECT_EQ(fakes.messages->Texts(),
              (std::vector<std::string>{
                  "Please select a valid Input Folder", "Please select a valid Input Folder",
                  "Please select a valid Output Folder", "Please select a valid Output Folder",
                  "Please select at least one action"}));
    for (const auto& message : fakes.messages->messages) {
        EXPECT_EQ(message.kind, RecordingMessages::Kind::Warning);
    }
    EXPECT_EQ(PageIndex(), 0);
    EXPECT_FALSE(Find<QPushButton>("btnBack")->isEnabled());

    // A file is not a folder.
    const auto file = appFolder.Write("plain.txt", "x");
    Type("edtInputFolder", file.string());
    Choose({true, false, false});
    fakes.messages->Clear();
    Click("btnNext");
    EXPECT_EQ(fakes.messages->Texts(),
              std::vector<std::string>{"Please select a valid Input Folder"});
}

TEST_F(WizardInWindow, NoteTellsWhereTheSynonymInputsComeFromAndWhichBoxWasSetLast) {
    auto* status = Find<QLabel>("lblStatus");
    const QString fromSwap = QStringLiteral(
        "The input files for synonym replacement will be the output files of the swap process.");
    const QString fromSelection = QStringLiteral(
        "The input files for synonym replacement will be the initial selected articles.");

    Click("chkSwap");  // no synonym yet: the note stays
    EXPECT_EQ(status->text(), QStringLiteral("Press the button below to process your articles."));
    // The prefix shows which box reacted last: a click on Synonym or Insert writes it, a click on
    // Swap does not. The sentence after it follows the current state of the swap box.
    Click("chkSynonym");
    EXPECT_EQ(status->text(), QStringLiteral("NOTE: ") + fromSwap);
    Click("chkSwap");
    EXPECT_EQ(status->text(), fromSelection);
    // Swap is on again and the sentence is the same as two clicks earlier, but without the prefix,
    // since this time the swap box wrote it.
    Click("chkSwap");
    EXPECT_EQ(status->text(), fromSwap);
    Click("chkInsert");
    EXPECT_EQ(status->text(), QStringLiteral("NOTE: ") + fromSwap);
    Click("chkSynonym");  // unchecked: the note keeps its last text
    // Swap is now off, yet the label still speaks of the swap output: with synonym off there is no
    // new note, so none of these three clicks changes the text.
    Click("chkSwap");
    Click("chkInsert");
    EXPECT_EQ(status->text(), QStringLiteral("NOTE: ") + fromSwap);
}

TEST_F(WizardInWindow, ProgramSetBoxesRunTheirReactionsEvenWithoutAChange) {
    auto* status = Find<QLabel>("lblStatus");
    // SetCheckBox is the way in for code rather than for a click, and it has to lead to the same
    // note as the click would.
    window->SetCheckBox(SettingsCheckBox::Synonym, true);
    EXPECT_EQ(status->text().toStdString(),
              "NOTE: The input files for synonym replacement will be the initial selected "
              "articles.");
    // Unchanged state, still the reaction of the swap box.
    window->SetCheckBox(SettingsCheckBox::Swap, false);
    EXPECT_EQ(status->text().toStdString(),
              "The input files for synonym replacement will be the initial selected articles.");

    window->SetCheckBox(SettingsCheckBox::InsertHeader, true);
    // Enabling works although the wizard is still on its first page and these controls are not in
    // view.
    EXPECT_TRUE(Find<QWidget>("memHeader")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("chkPlaceHeader")->isEnabled());
    window->SetCheckBox(SettingsCheckBox::InsertMiddle, true);
    window->SetCheckBox(SettingsCheckBox::InsertFooter, true);
    EXPECT_TRUE(Find<QWidget>("memMiddle")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("memFooter")->isEnabled());
    window->SetCheckBox(SettingsCheckBox::InsertFooter, false);
    EXPECT_FALSE(Find<QWidget>("memFooter")->isEnabled());
}

TEST_F(WizardInWindow, HeaderBoxEnablesItsTextAndPlacementAndKeepsThePlacementMark) {
    Choose({false, false, true});
    TypeFolders();
    // With insert as the only action, one Next leads from page 0 straight to the insertion page.
    Click("btnNext");
    ASSERT_EQ(PageIndex(), kPageInsertionHeaders);
    Click("chkInsertHeader");
    EXPECT_TRUE(Find<QWidget>("memHeader")->isEnabled());
    // This click has to come while the header box is on, since a disabled box ignores clicks.
    // Turning the header off afterwards disables the placement box but leaves its mark, so the
    // choice is still there when the header returns.
    Click("chkPlaceHeader");
    Click("chkInsertHeader");
    EXPECT_FALSE(Find<QWidget>("memHeader")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("chkPlaceHeader")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("chkPlaceHeader")->isChecked());
    Click("chkMiddle");
    EXPECT_TRUE(Find<QWidget>("memMiddle")->isEnabled());
    Click("chkFooter");
    EXPECT_TRUE(Find<QWidget>("memFooter")->isEnabled());
    // The middle box alone goes off here, and its own text follows it.
    Click("chkMiddle");
    EXPECT_FALSE(Find<QWidget>("memMiddle")->isEnabled());
}

TEST_F(WizardInWindow, LevelGroupCanBeLeftWithNoBoxChecked) {
    window->SetLevelRadio(3, true);
    // Setting level 3 takes the mark from level 1, which is checked at the start.
    EXPECT_TRUE(window->LevelRadio(3));
    EXPECT_FALSE(window->LevelRadio(1));
    window->SetLevelRadio(0, false);  // another box: nothing changes
    EXPECT_TRUE(window->LevelRadio(3));
    // An exclusive radio group normally keeps one button checked, so unchecking the current one
    // needs special handling in SetLevelRadio.
    window->SetLevelRadio(3, false);
    for (int level = 0; level < 6; ++level) {
        EXPECT_FALSE(window->LevelRadio(level)) << level;
    }
    // No level is a state of its own, told apart from level 0, which is a real choice meaning no
    // replacement.
    EXPECT_EQ(window->CurrentJobSettings().ReplacementLevel, std::nullopt);
    // A click afterwards checks one box again, and only that one.
    Click("rbtPerc4");
    EXPECT_EQ(window->CurrentJobSettings().ReplacementLevel, 4);
    Click("rbtPerc2");
    EXPECT_EQ(window->CurrentJobSettings().ReplacementLevel, 2);
    // Exclusivity is back after the group was empty: choosing level 2 has cleared level 4.
    EXPECT_FALSE(window->LevelRadio(4));
}

TEST_F(WizardInWindow, MemosKeepLoadedBytesUntilTheUserEdits) {
    // E9 and EF are single-byte letters here and would be invalid as UTF-8, so these bytes survive
    // only if the loaded text is kept beside what the memo displays.
    const std::string latin1 = "Caf\xE9\r\nna\xEFve\r\n";  // not UTF-8
    window->SetText(SettingsText::Header, latin1);
    window->SetText(SettingsText::Keyword, "d\xF6gs");
    // Reading back without an edit gives the very same bytes, so loading and saving a
    // configuration does not change its encoding.
    EXPECT_EQ(window->CurrentJobSettings().Header, latin1);
    EXPECT_EQ(window->Text(SettingsText::Keyword), "d\xF6gs");

    // Typed lines are kept with CR LF between them.
    auto* memo = Find<ByteMemo>("memTB2");
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("one"));
    QTest::keyClick(memo, Qt::Key_Return);
    // A key that is not ASCII, as a keyboard with that letter sends it.
    QTest::keyClicks(memo, QStringLiteral("zw"));
    // keyClicks covers only ASCII keys, so the letter is sent as an event of its own carrying its
    // text. sendEvent delivers it at once, which is why an event on the stack will do.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u00F6"));
    QApplication::sendEvent(memo, &press);
    QTest::keyClicks(memo, QStringLiteral("lf"));
    // Text blocks count from 0, so memTB2 is entry 1. The typed letter U+00F6 is stored as the
    // UTF-8 bytes C3 B6.
    EXPECT_EQ(window->CurrentJobSettings().TextBlocks[1], "one\r\nzw\xC3\xB6lf");

    // The header memo is disabled until its box is set, and a disabled field would not take the
    // typed key.
    window->SetCheckBox(SettingsCheckBox::InsertHeader, true);
    auto* header = Find<ByteMemo>("memHeader");
    header->setFocus();
    // The loaded text ends with a line break, so at the end of the text the typed mark starts a
    // new last line.
    header->moveCursor(QTextCursor::End);
    QTest::keyClicks(header, QStringLiteral("!"));
    // Once edited, the shown text is what counts (the Windows-1252 letters, now as UTF-8).
    EXPECT_EQ(window->CurrentJobSettings().Header, "Caf\xC3\xA9\r\nna\xC3\xAFve\r\n!");
}

TEST_F(WizardInWindow, FolderButtonsUseTheFolderDialogAndCancelChangesNothing) {
    // The answers are used in order: the first stands for a cancelled dialog, the second for a
    // chosen folder.
    fakes.dialogs->folderAnswers = {std::nullopt, output.string()};
    Type("edtOutputFolder", "typed");
    Click("btnOutput");
    EXPECT_EQ(Find<QLineEdit>("edtOutputFolder")->text(), QStringLiteral("typed"));
    Click("btnOutput");
    EXPECT_EQ(window->Text(SettingsText::OutputFolder), output.string());
    ASSERT_EQ(fakes.dialogs->calls.size(), 2u);
    EXPECT_EQ(fakes.dialogs->calls[0].title, "Select folder");
    EXPECT_EQ(fakes.dialogs->calls[0].start, "typed");
    // The second dialog again starts from the typed text, so the cancelled one had left the field
    // alone. The text is passed on as the starting folder even though it is only a word typed by
    // the user.
    EXPECT_EQ(fakes.dialogs->calls[1].start, "typed");
}

}  // namespace
}  // namespace pf
