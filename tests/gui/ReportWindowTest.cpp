/*
 * Checks the window that presents a uniqueness report: the table's texts and order, the actions on
 * a row, the summary, the histogram and the making of the rows beside the window. A report built
 * by hand goes into the window, and the tests wait for IsReady before they read the table, because
 * the rows arrive later. Two tests hand in their own row-making function instead, to hold the work
 * back or to see it stopped. Launched programs and messages end up in recording fakes, and widgets
 * are found by object name.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "gui/DiffWindow.h"
#include "gui/ReportWindow.h"
#include "gui/ReportWindowModel.h"
#include "gui/UniquenessJob.h"
#include "support/RecordingFakes.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using test::RecordingLauncher;
using test::RecordingMessages;
using test::TempDir;

// Four outputs cover the cases the window tells apart: two that are closest to each other, one
// with no closest output and one that is empty. The closest field is an index into outputs, so 3
// means dogs4.txt and 0 means dogs1.txt.
std::shared_ptr<const UniquenessReport> Fixture() {
    auto report = std::make_shared<UniquenessReport>();
    const auto add = [&](const char* name, std::size_t words, double uniqueness) {
        OutputScore score;
        score.path = std::filesystem::path("/out") / name;
        score.words = words;
        score.uniqueness = uniqueness;
        report->outputs.push_back(score);
    };
    add("dogs1.txt", 100, 74.2);
    add("dogs2.txt", 9, 41.5);  // fewer words than dogs1: a text sort would put "9" last
    add("dogs3.txt", 0, 0);     // empty
    add("dogs4.txt", 250, 95);
    report->outputs[0].closest = 3;
    report->outputs[0].resemblance = 55;
    report->outputs[3].closest = 0;
    report->outputs[3].resemblance = 55;
    // In order: the number of outputs, the median, the index of the least unique output and the
    // number of pairs alike. 74.2 is the middle of 41.5, 74.2 and 95; the empty output is left out
    // of it.
    report->summary = {4, 74.2, 1, 1};
    return report;
}

using Texts = std::vector<std::string>;
using Model = ReportWindowModel;

// Reads through the view's own model, so the texts come in the order shown after sorting, not in
// the order of the report.
Texts Column(QTableView* table, int column) {
    Texts texts;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        texts.push_back(table->model()->index(row, column).data().toString().toStdString());
    }
    return texts;
}

QPoint CellCentre(QTableView* table, int row, int column) {
    return table->visualRect(table->model()->index(row, column)).center();
}

class ReportWindowTest : public ::testing::Test {
protected:
    // Waits here because the rows are made beside the window. A failed ASSERT in SetUp also keeps
    // the test body from running on a null table.
    void SetUp() override {
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.IsReady(); }, 5000));
    }

    RecordingLauncher launcher;
    RecordingMessages messages;
    // Declared after the two fakes it refers to, so it is destroyed before them, and before the
    // table pointer, which is looked up in it.
    ReportWindow window{Fixture(), "/out", launcher, messages};
    QTableView* table = window.findChild<QTableView*>(QStringLiteral("tblReport"));
};

TEST_F(ReportWindowTest, TableStartsLeastUniqueFirstAndSortsNumerically) {
    ASSERT_NE(table, nullptr);
    // 41.5 is shown as "41 %", so the fraction is cut off and not rounded.
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblSummary"))->text().toStdString(),
              "Uniqueness: median 74 %, lowest 41 % (dogs2.txt), 1 pair of outputs alike");
    // Ascending by uniqueness, yet the empty dogs3.txt comes last although its value is 0.
    EXPECT_EQ(Column(table, Model::ColFile),
              (Texts{"dogs2.txt", "dogs1.txt", "dogs4.txt", "dogs3.txt"}));
    EXPECT_EQ(Column(table, Model::ColUniqueness), (Texts{"41 %", "74 %", "95 %", "empty"}));
    EXPECT_EQ(Column(table, Model::ColClosest), (Texts{"-", "dogs4.txt", "dogs1.txt", "-"}));

    // A click on the header sorts by that column, by number.
    window.show();
    QHeaderView* header = table->horizontalHeader();
    // The point is five pixels inside the column's header section. Which direction the first click
    // gives is left open, so both are accepted; a text sort would give 0, 100, 250, 9 and match
    // neither.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(Model::ColWords) + 5, 5));
    const Texts words = Column(table, Model::ColWords);
    const Texts ascending{"0", "9", "100", "250"};
    const Texts descending{"250", "100", "9", "0"};
    EXPECT_TRUE(words == ascending || words == descending) << words[0] << " " << words[1];
}

TEST_F(ReportWindowTest, DoubleClickShowsTheRowSideBySideAndOpenFileOpensIt) {
    // Descending order is dogs3 (empty), dogs4, dogs1, dogs2, so row 1 is dogs4.txt and row 0 is
    // dogs3.txt. The cell's place is taken once the window is exposed and laid out.
    table->sortByColumn(Model::ColUniqueness, Qt::DescendingOrder);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint cell = CellCentre(table, 1, Model::ColFile);
    // A double click as the platform delivers it: a click, then the second press.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_TRUE(launcher.launches.empty());
    auto* diff = window.findChild<DiffWindow*>(QStringLiteral("frmDiff"));
    ASSERT_NE(diff, nullptr);
    EXPECT_TRUE(diff->isVisible());
    EXPECT_EQ(diff->windowTitle().toStdString(), "Side by side: dogs4.txt");

    // The row stays current: "Open File" opens it with the desktop's program.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnOpenFile")),
                      Qt::LeftButton);
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_EQ(launcher.launches[0].program, "xdg-open");
    EXPECT_EQ(launcher.launches[0].arguments, std::vector<std::string>{"/out/dogs4.txt"});
    EXPECT_TRUE(messages.messages.empty());

    // From here a launch reports failure, which must lead to one error message that names the
    // path.
    launcher.result = false;
    window.OpenRow(0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, RecordingMessages::Kind::Error);
    EXPECT_NE(messages.messages[0].text.find("/out/dogs3.txt"), std::string::npos);
}

TEST_F(ReportWindowTest, TheRowsMenuShowsItSideBySideOrOpensIt) {
    table->sortByColumn(Model::ColUniqueness, Qt::DescendingOrder);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint where = CellCentre(table, 2, Model::ColWords);
    // Sends the signal a right click would cause, then looks the menu up by name. On a missing
    // menu it returns an empty list, so the size check fails before an action is used.
    const auto menuActions = [&] {
        emit table->customContextMenuRequested(where);
        auto* menu = window.findChild<QMenu*>(QStringLiteral("mnuReportRow"));
        EXPECT_NE(menu, nullptr);
        return menu == nullptr ? QList<QAction*>() : menu->actions();
    };
    QList<QAction*> actions = menuActions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text().toStdString(), "Side by Side");
    EXPECT_EQ(actions[1]->text().toStdString(), "Open File");
    actions[1]->trigger();
    ASSERT_EQ(launcher.launches.size(), 1u);
    // Descending: empty dogs3, then 95, 74 and 41 %.
    EXPECT_EQ(launcher.launches[0].arguments, std::vector<std::string>{"/out/dogs1.txt"});
    EXPECT_EQ(table->currentIndex().row(), 2);  // the row the menu was for

    // The first menu is closed and pending events are run before another is requested, since the
    // lookup by name could otherwise find the old one.
    window.findChild<QMenu*>(QStringLiteral("mnuReportRow"))->close();
    QApplication::processEvents();
    actions = menuActions();
    ASSERT_EQ(actions.size(), 2);
    actions[0]->trigger();
    auto* diff = window.findChild<DiffWindow*>(QStringLiteral("frmDiff"));
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(diff->windowTitle().toStdString(), "Side by side: dogs1.txt");
}

TEST_F(ReportWindowTest, EnterShowsTheCurrentRowSideBySideAndTabLeavesTheTable) {
    table->sortByColumn(Model::ColUniqueness, Qt::DescendingOrder);
    window.show();
    // Keys reach the table as they would for a user only if the window is active and the table has
    // the focus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    table->setFocus();
    table->setCurrentIndex(table->model()->index(1, Model::ColWords));
    QTest::keyClick(table, Qt::Key_Return);
    auto* diff = window.findChild<DiffWindow*>(QStringLiteral("frmDiff"));
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(diff->windowTitle().toStdString(), "Side by side: dogs4.txt");
    EXPECT_TRUE(window.isVisible()) << "Enter reached the dialog and closed it";
    diff->close();

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    table->setFocus();
    // A table view by default moves to the next cell on Tab. Here the focus must go on to the
    // button, so the keyboard is not caught in the table.
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_EQ(window.focusWidget(), window.findChild<QWidget*>(QStringLiteral("btnSideBySide")));
}

// Outputs of one uniqueness, named as a run names its copies.
std::shared_ptr<const UniquenessReport> Copies(const std::vector<const char*>& names) {
    auto report = std::make_shared<UniquenessReport>();
    for (const char* name : names) {
        OutputScore score;
        score.path = std::string("/out/") + name;
        score.words = 1250;
        // One value for every output leaves the name to decide the order. The 1250 words and the
        // large pair count are there to show the grouping of digits.
        score.uniqueness = 50;
        report->outputs.push_back(score);
    }
    report->summary = {names.size(), 50, 0, 336995815};
    return report;
}

TEST(ReportWindow, NamesSortInNaturalOrderAndCountsAreGroupedByTheLocale) {
    // The window groups as QLocale() does: the system's locale, here set for the test.
    struct GermanLocale {
        GermanLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
        ~GermanLocale() { QLocale::setDefault(before); }
        // Members are initialised before the constructor's body runs, so this holds the default
        // locale from before the change. The destructor puts it back, or later tests would run
        // with German grouping.
        QLocale before;
    } german;
    RecordingLauncher launcher;
    RecordingMessages messages;
    ReportWindow window(Copies({"dogs copy 10.txt", "dogs copy 2.txt", "dogs copy 1000.txt",
                                "dogs copy 1.txt", "dogs copy 100.txt"}),
                        "/out", launcher, messages);
    auto* table = window.findChild<QTableView*>(QStringLiteral("tblReport"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.IsReady(); }, 5000));

    // A plain text sort would put 10, 100 and 1000 before 2. The summary still names copy 10 as
    // the lowest, because index 0 refers to the report's order.
    const Texts natural{"dogs copy 1.txt", "dogs copy 2.txt", "dogs copy 10.txt",
                        "dogs copy 100.txt", "dogs copy 1000.txt"};
    // Of one uniqueness, by name; then by the file column, both ways.
    EXPECT_EQ(Column(table, Model::ColFile), natural);
    table->sortByColumn(Model::ColFile, Qt::DescendingOrder);
    EXPECT_EQ(Column(table, Model::ColFile), Texts(natural.rbegin(), natural.rend()));
    table->sortByColumn(Model::ColFile, Qt::AscendingOrder);
    EXPECT_EQ(Column(table, Model::ColFile), natural);

    EXPECT_EQ(Column(table, Model::ColWords)[0], "1.250");
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblSummary"))->text().toStdString(),
              "Uniqueness: median 50 %, lowest 50 % (dogs copy 10.txt), 336.995.815 pairs of "
              "outputs alike");
}

// The table's rows are made beside the window: until they come, the window shows the summary,
// the histogram and that the table is being prepared, and answers the user.
TEST(ReportWindow, OpensAtOnceAndFillsTheTableWhenItsRowsAreMade) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> building = false;
    // Wraps the real row maker and holds it until the test lets go. The flag is atomic because the
    // work runs on another thread.
    const auto slowRows = [&](std::shared_ptr<const UniquenessReport> report,
                              const std::filesystem::path& folder, std::stop_token stop) {
        building = true;
        released.wait();
        return BuildReportRows(std::move(report), folder, stop);
    };
    RecordingLauncher launcher;
    RecordingMessages messages;
    ReportWindow window(Fixture(), "/out", launcher, messages, nullptr, slowRows);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Waits until the work has really begun; the checks below would otherwise prove little about a
    // window whose rows are being made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return building.load(); }, 5000));

    auto* table = window.findChild<QTableView*>(QStringLiteral("tblReport"));
    auto* preparing = window.findChild<QLabel*>(QStringLiteral("lblPreparing"));
    ASSERT_NE(preparing, nullptr);
    EXPECT_TRUE(preparing->isVisible());
    EXPECT_EQ(preparing->text().toStdString(), "Preparing the table of 4 outputs...");
    EXPECT_FALSE(window.IsReady());
    EXPECT_EQ(table->model()->rowCount(), 0);
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("btnOpenFile"))->isEnabled());
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("lblSummary"))
                    ->text()
                    .startsWith(QStringLiteral("Uniqueness: median 74 %")));
    // The window's events go on meanwhile.
    QTest::qWait(50);
    EXPECT_FALSE(window.IsReady());

    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.IsReady(); }, 5000));
    EXPECT_FALSE(preparing->isVisible());
    EXPECT_TRUE(table->isEnabled());
    EXPECT_EQ(Column(table, Model::ColFile),
              (Texts{"dogs2.txt", "dogs1.txt", "dogs4.txt", "dogs3.txt"}));
}

// A window closed while its rows are made waits for nothing and shows nothing more.
TEST(ReportWindow, ClosingWhileTheRowsAreMadeEndsTheirWork) {
    std::atomic<bool> stopped = false;
    // The loop ends on a stop request alone, so a window that did not ask for one would leave this
    // test hanging.
    const auto endlessRows = [&](std::shared_ptr<const UniquenessReport>,
                                 const std::filesystem::path&, std::stop_token stop) {
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        stopped = true;
        return std::shared_ptr<const ReportRows>();
    };
    RecordingLauncher launcher;
    RecordingMessages messages;
    {
        // The inner scope destroys the window. The flag is read right after it without waiting, so
        // the work must have ended by then; it also uses a local of this test.
        ReportWindow window(Fixture(), "/out", launcher, messages, nullptr, endlessRows);
        window.show();
    }
    EXPECT_TRUE(stopped);
}

TEST_F(ReportWindowTest, TableAndChartHaveAccessibleNames) {
    EXPECT_EQ(table->accessibleName(), QStringLiteral("Uniqueness of each output"));
    EXPECT_EQ(window.findChild<QChartView*>(QStringLiteral("chtHistogram"))->accessibleName(),
              QStringLiteral("Outputs by uniqueness"));
}

TEST_F(ReportWindowTest, HistogramCountsTheOutputsByTenths) {
    auto* view = window.findChild<QChartView*>(QStringLiteral("chtHistogram"));
    ASSERT_NE(view, nullptr);
    const auto series = view->chart()->series();
    ASSERT_EQ(series.size(), 1);
    const QBarSet* set = static_cast<QBarSeries*>(series[0])->barSets().at(0);
    QList<double> values;
    for (int i = 0; i < set->count(); ++i) {
        values << set->at(i);
    }
    // Ten bars of ten percent: 41.5 falls into the fifth, 74.2 into the eighth and 95 into the
    // tenth. The empty output is not counted, or the first bar would be 1.
    EXPECT_EQ(values, (QList<double>{0, 0, 0, 0, 1, 0, 0, 1, 0, 1}));
}

TEST(OpenTextFileCommand, APathIsNeverTakenForAnOption) {
    // A leading "-" would make the program read the name as options. The path is expected to be
    // made absolute, so it begins with "/".
    const auto [program, arguments] = OpenTextFileCommand("-rf.txt");
    EXPECT_EQ(program, "xdg-open");
    ASSERT_EQ(arguments.size(), 1u);
    EXPECT_EQ(arguments[0].front(), '/');
}

}  // namespace
}  // namespace pf
