// How the last page tells of a run: one gauge over the whole job with "N of M" and the time left
// beside it, the log's last line kept in view, a failed write and a Stop in the log, and the
// uniqueness of what a stopped run wrote.

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextBlock>

#include "gui/FinishPage.h"
#include "gui/RunProgressText.h"
#include "gui/UniquenessPanel.h"
#include "gui/WindowObservers.h"
#include "gui/WizardFlow.h"
#include "helpers/WindowFixture.h"

namespace pf {
namespace {

using test::RecordingMessages;
using test::TempDir;
using test::WindowFixture;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RunProgressShown : public WindowFixture {
protected:
    // Swap into `articles` articles of one paragraph each (then copies of them, with
    // synonyms); the wizard on its last page.
    void SetUpSwap(int articles, bool synonyms = false) {
        data.Write("in/dogs.txt",
                   "Dogs are loyal companions and love long walks in the park.\r\n\r\n"
                   "A dog needs fresh water and a warm place to sleep.\r\n");
        fs::create_directories(output);
        fakes.dialogs->folderAnswers.push_back((data.path() / "in").string());
        Click("btnInput");
        test::WaitUntilIdle(*window);
        fakes.dialogs->folderAnswers.push_back(output.string());
        Click("btnOutput");
        Click("chkSwap");
        if (synonyms) {
            Click("chkSynonym");
        }
        Click("btnNext");
        auto* keyword = Find<QLineEdit>("edtKeyword");
        keyword->setFocus();
        QTest::keyClicks(keyword, QStringLiteral("dogs"));
        Find<QSpinBox>("speNumParag")->setValue(1);
        Find<QSpinBox>("speNumArt")->setValue(articles);
        for (int page = 0; page < 4 && PageIndex() != kPageFinish; ++page) {
            Click("btnNext");
        }
        ASSERT_EQ(PageIndex(), kPageFinish);
    }

    FinishPage* Page() const { return window->findChild<FinishPage*>(); }
    QProgressBar* Gauge() const { return Find<QProgressBar>("bsSkinGauge1"); }
    QString ProgressLine() const { return Find<QLabel>("lblProgress")->text(); }
    double GaugeShare() const {
        return static_cast<double>(Gauge()->value()) / static_cast<double>(Gauge()->maximum());
    }
    QString LastLogLine() const {
        return Find<QPlainTextEdit>("memLog")->document()->lastBlock().text();
    }
    UniquenessPanel* Panel() const { return Find<UniquenessPanel>("panUniqueness"); }

    TempDir data;
    fs::path output = data.path() / "out";
};

// The engine reports the whole job's progress beside the gauge of each step (the paragraphs of
// one article, the words of one copy); fed here as a run of two stages reports it.
TEST_F(RunProgressShown, TheGaugeFollowsTheWholeJobOverEveryStageAndStopsWhereTheRunStopped) {
    FinishPage* page = Page();
    ASSERT_NE(page, nullptr);
    WindowRunObserver observer(page->Log(), page->GaugeBar(), page->ProgressLine(), page->Gauge());
    const QLocale locale;
    const auto fed = [&](std::int64_t done, std::int64_t total,
                         std::optional<std::chrono::seconds> left) {
        // A step's own gauge comes between: it must not move the bar.
        observer.SetGaugeMaximum(7);
        observer.SetGaugePosition(7);
        observer.SetRunProgress({done, total, left});
        observer.SetGaugePosition(3);
        observer.Flush();
    };

    observer.BeginRun();
    EXPECT_EQ(Gauge()->value(), 0);
    std::vector<double> shares;
    // Swap: 4 articles; then 4 copies of each: 20 in all.
    for (std::int64_t done = 1; done <= 12; ++done) {
        fed(done, 20, done < 3 ? std::nullopt : std::optional(std::chrono::seconds(130 - done)));
        shares.push_back(GaugeShare());
        EXPECT_DOUBLE_EQ(shares.back(), done / 20.0) << done;
    }
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_EQ(ProgressLine(), QStringLiteral("12 of 20, about 2 min left"));
    fed(1, 20, std::nullopt);
    EXPECT_EQ(ProgressLine(), QStringLiteral("1 of 20"));  // the time left is not known yet

    // Stopped at 13: the bar and the line stay there, not at 100 %.
    fed(13, 20, 40s);
    observer.EndRun(RunEnd::Stopped);
    EXPECT_DOUBLE_EQ(GaugeShare(), 13 / 20.0);
    EXPECT_EQ(ProgressLine(), QStringLiteral("Stopped at 13 of 20"));

    // The next run starts at the beginning, and a completed one ends full.
    observer.BeginRun();
    EXPECT_EQ(Gauge()->value(), 0);
    EXPECT_TRUE(ProgressLine().isEmpty());
    fed(20, 20, 0s);
    observer.EndRun(RunEnd::Completed);
    EXPECT_EQ(Gauge()->value(), Gauge()->maximum());
    EXPECT_EQ(ProgressLine(), QStringLiteral("20 of 20, done"));
    // Numbers are grouped as the locale writes them.
    fed(15309, 20000, 95s);
    EXPECT_EQ(ProgressLine(), locale.toString(15309) + QStringLiteral(" of ") +
                                  locale.toString(20000) + QStringLiteral(", about 2 min left"));
    // The flushes the feed asked for are spent before the observer goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// A real run of two stages: 40 swapped articles, then 3 copies of each.
TEST_F(RunProgressShown, OverARunOfTwoStagesTheGaugeRisesOnceToFull) {
    window->SwitchSynonymList(
        data.Write("lists/pets.syn", "dog/hound\r\nloyal/faithful\r\nwarm/cosy\r\n").string());
    SetUpSwap(40, true);
    window->SetCount(SettingsCount::Copies, 3);
    std::vector<double> shares;
    QObject::connect(Gauge(), &QProgressBar::valueChanged, Gauge(),
                     [&] { shares.push_back(GaugeShare()); });
    RunToEnd();
    ASSERT_FALSE(shares.empty());
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()))
        << "the gauge went back during the run";
    EXPECT_EQ(shares.back(), 1.0);
    EXPECT_EQ(std::count(shares.begin(), shares.end(), 1.0), 1) << "full before the end";
    EXPECT_EQ(ProgressLine(), QStringLiteral("160 of 160, done"));
}

TEST(RunProgressText, TimeLeftIsRoundedToWhatAnEstimateCanSay) {
    const std::vector<std::pair<std::chrono::seconds, const char*>> cases = {
        {0s, "about 10 s left"},
        {3s, "about 10 s left"},
        {44s, "about 40 s left"},
        {57s, "about 1 min left"},
        {89s, "about 1 min left"},
        {90s, "about 2 min left"},
        {59min, "about 59 min left"},
        {3600s, "about 1 h left"},
        {3600s + 5min, "about 1 h 5 min left"},
        {-4s, "about 10 s left"},
    };
    for (const auto& [left, text] : cases) {
        EXPECT_EQ(TimeLeftText(left).toStdString(), text) << left.count();
    }
}

// The uniqueness line comes under the log after a run, and the log gets shorter: its last line
// stays in view all the same.
TEST_F(RunProgressShown, TheLogsLastLineStaysInViewWhenTheUniquenessLineAppears) {
    SetUpSwap(60);  // far more lines than the log shows at once
    auto* log = Find<QPlainTextEdit>("memLog");
    for (int run = 0; run < 2; ++run) {
        QSignalSpy measured(Panel(), &UniquenessPanel::measureEnded);
        RunToEnd();
        ASSERT_TRUE(measured.count() > 0 || measured.wait(60000)) << "no summary came";
        ASSERT_TRUE(Panel()->isVisible());
        QCoreApplication::processEvents();  // the layout has given the panel its room
        EXPECT_EQ(LastLogLine().section(QStringLiteral(": "), 1),
                  QStringLiteral("Process completed"));
        EXPECT_GT(log->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
        QTextCursor end(log->document()->lastBlock());
        EXPECT_TRUE(log->viewport()->rect().contains(log->cursorRect(end)))
            << "the last line is out of view in run " << run;
    }
}

TEST_F(RunProgressShown, AFailedWriteIsALogLineBesideTheErrorBox) {
    SetUpSwap(3);
    fs::create_directories(output / "dogs2.txt");  // a folder where the file would go
    RunToEnd();
    ASSERT_EQ(fakes.messages->messages.size(), 1u);
    EXPECT_EQ(fakes.messages->messages[0].kind, RecordingMessages::Kind::Error);
    const QString line = LastLogLine();
    EXPECT_TRUE(line.contains(QStringLiteral(": Process failed: ") +
                              QString::fromStdString(fakes.messages->messages[0].text)))
        << line.toStdString();
    EXPECT_FALSE(Panel()->isVisible());  // nothing is measured of a failed run
}

// After Stop the log says so, and the uniqueness line and the report tell of what was written:
// stopped during the swap, the swapped articles, though copies of them were to come.
TEST_F(RunProgressShown, AStoppedRunIsLoggedAndMeasuredForWhatItWrote) {
    SetUpSwap(1000000, true);
    QSignalSpy ended(window.get(), &MainWindow::runEnded);
    QSignalSpy measured(Panel(), &UniquenessPanel::measureEnded);
    Click("btnFinish");
    test::WaitForSavedArticles(*window, 20);
    Click("bsSkinButton5");
    ASSERT_TRUE(ended.count() > 0 || ended.wait(60000));
    EXPECT_TRUE(LastLogLine().endsWith(QStringLiteral(": Process was stopped by user")));
    ASSERT_TRUE(measured.count() > 0 || measured.wait(60000)) << "no summary after Stop";
    const QString summary = Find<QLabel>("lblUniqueness")->text();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Uniqueness: median"))) << summary.toStdString();
    EXPECT_TRUE(Find<QWidget>("btnReport")->isEnabled());
    // The gauge and the line stay where the run stopped.
    EXPECT_LT(GaugeShare(), 0.5);
    EXPECT_TRUE(ProgressLine().startsWith(QStringLiteral("Stopped at ")))
        << ProgressLine().toStdString();
}

}  // namespace
}  // namespace pf
