// The uniqueness summary under the run log once a run completes, and the report window it
// opens.

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QToolTip>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>

#include "gui/DiffWindow.h"
#include "gui/ElidedLabel.h"
#include "gui/ReportWindow.h"
#include "gui/RequestStatus.h"
#include "gui/UniquenessPanel.h"
#include "gui/WizardFlow.h"
#include "helpers/WindowFixture.h"

namespace pf {
namespace {

using test::TempDir;
using test::WindowFixture;
namespace fs = std::filesystem;

class WindowReport : public WindowFixture {
protected:
    // A swap of whole source paragraphs into `articles` articles; the wizard on its last page.
    void SetUpSwap(int articles, const QString& keywordText = QStringLiteral("pets")) {
        data.Write("in/dogs.txt",
                   "Dogs are loyal companions and love long walks in the park.\r\n\r\n"
                   "A dog needs fresh water and a warm place to sleep.\r\n");
        data.Write("in/cats.txt", "Cats sleep most of the day and hunt at night.\r\n");
        fs::create_directories(data.path() / "out");
        fakes.dialogs->folderAnswers.push_back((data.path() / "in").string());
        Click("btnInput");
        test::WaitUntilIdle(*window);
        fakes.dialogs->folderAnswers.push_back((data.path() / "out").string());
        Click("btnOutput");
        Click("chkSwap");
        Click("btnNext");
        auto* keyword = Find<QLineEdit>("edtKeyword");
        keyword->setFocus();
        QTest::keyClicks(keyword, keywordText);
        Find<QSpinBox>("speNumParag")->setValue(2);
        Find<QSpinBox>("speNumArt")->setValue(articles);
        Click("btnNext");
        ASSERT_EQ(PageIndex(), kPageFinish);
    }

    // Runs to the end and waits for the summary worked out beside the window.
    void RunAndMeasure() {
        QSignalSpy measured(Panel(), &UniquenessPanel::measureEnded);
        RunToEnd();
        ASSERT_TRUE(measured.count() > 0 || measured.wait(60000)) << "no summary came";
    }

    QString Summary() const { return Find<QLabel>("lblUniqueness")->text(); }
    UniquenessPanel* Panel() const { return Find<UniquenessPanel>("panUniqueness"); }

    TempDir data;
};

TEST_F(WindowReport, ACompletedRunShowsTheSummaryAndTheReportWindow) {
    EXPECT_FALSE(Panel()->isVisible());  // no run yet
    SetUpSwap(3);
    RunAndMeasure();
    ASSERT_TRUE(Summary().startsWith(QStringLiteral("Uniqueness: median")))
        << Summary().toStdString();
    EXPECT_TRUE(Panel()->isVisible());
    // Whole paragraphs of the sources: only shingles across a paragraph break are new.
    EXPECT_TRUE(Summary().contains(QStringLiteral("(pets")));
    EXPECT_FALSE(Panel()->IsMeasuring());

    Click("btnReport");
    ReportWindow* report = Panel()->OpenReportWindow();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    auto* table = report->findChild<QTableView*>(QStringLiteral("tblReport"));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return report->IsReady(); }, 5000));
    EXPECT_EQ(table->model()->rowCount(), 3);
    EXPECT_TRUE(fakes.messages->messages.empty());

    // Side by side, a swapped article names the source paragraph of each of its paragraphs.
    DiffWindow* diff = report->ShowSideBySide(0);
    ASSERT_NE(diff, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return diff->Shown() != nullptr; }, 5000));
    std::size_t paragraphs = 0;
    for (const DiffLine& line : diff->Shown()->lines) {
        if (!line.output.empty()) {
            ASSERT_TRUE(line.origin.has_value()) << line.output;
            ++paragraphs;
        }
    }
    EXPECT_EQ(paragraphs, 2u);
    EXPECT_EQ(diff->Shown()->Replacements(), 0u);
    EXPECT_EQ(diff->Shown()->InsertedLines(), 0u);

    // A new run forgets the old report until its own is ready.
    RunAndMeasure();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Panel()->OpenReportWindow() == nullptr; }, 2000));
    EXPECT_TRUE(Summary().startsWith(QStringLiteral("Uniqueness: median")));
}

TEST_F(WindowReport, LongTextsAreCutSoNeitherWindowGrowsWider) {
    const QString keyword(150, QLatin1Char('k'));
    SetUpSwap(2, keyword);
    QApplication::processEvents();
    const int minimumWidth = window->minimumSizeHint().width();
    const int width = window->width();

    RunAndMeasure();
    ASSERT_TRUE(Summary().contains(keyword)) << Summary().toStdString();
    // Every request waits at once, each with its Cancel.
    window->findChild<RequestStatus*>()->ShowWaiting(
        {WorkKind::StartupCheck, WorkKind::NewsRequest, WorkKind::UpdateCheck});
    QApplication::processEvents();
    EXPECT_LE(window->minimumSizeHint().width(), minimumWidth);
    EXPECT_EQ(window->width(), width);
    test::SaveScreenshotIfAsked(*window, "screenshot-long-keyword");

    // The label keeps the whole text and shows it as its tooltip.
    auto* summary = Find<ElidedLabel>("lblUniqueness");
    ASSERT_TRUE(summary->IsElided());
    QHelpEvent help(QEvent::ToolTip, summary->rect().center(),
                    summary->mapToGlobal(summary->rect().center()));
    QApplication::sendEvent(summary, &help);
    EXPECT_EQ(QToolTip::text(), Summary());

    Click("btnReport");
    ReportWindow* report = Panel()->OpenReportWindow();
    ASSERT_NE(report, nullptr);
    QApplication::processEvents();
    EXPECT_LT(report->minimumSizeHint().width(), 500);
}

TEST_F(WindowReport, ClosingTheWindowWhileTheSummaryIsWorkedOutEndsIt) {
    SetUpSwap(3);
    // A measure that never ends on its own: only the window's going can stop it.
    std::promise<void> begun;
    std::future<void> measuring = begun.get_future();
    std::atomic<bool> stopReachedTheMeasure = false;
    Panel()->UseMeasure([&](const auto&, const auto&, ReportProgress&, std::stop_token stop) {
        begun.set_value();
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        never.wait(lock, stop, [] { return false; });
        stopReachedTheMeasure = true;
        return std::optional<UniquenessReport>();
    });
    RunToEnd();
    measuring.wait();
    ASSERT_TRUE(Panel()->IsMeasuring());
    // The window answers at once while the summary is still under way.
    EXPECT_TRUE(window->close());
    window.reset();  // waits for the measure to notice it was cancelled
    EXPECT_TRUE(stopReachedTheMeasure);
}

}  // namespace
}  // namespace pf
