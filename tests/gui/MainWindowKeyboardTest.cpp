// The main window from the keyboard: Tab follows the reading order, a link is one Tab stop
// that opens on Enter or Space, Tab leaves a memo; and the article list's last column takes
// the width that is left.

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>

#include <string>
#include <vector>

#include "gui/WizardFlow.h"
#include "helpers/WindowFixture.h"

namespace pf {
namespace {

using test::WindowFixture;

// Sends keys to the active main window and reads, by object name, which control has the focus
// afterwards. Press aims at whatever holds the focus at that moment, as a keyboard does, so a test
// first puts the focus on a known control, after turning to that control's page where needed. The
// last test presses no keys and measures the article list's columns at two window widths.
class Keyboard : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        window->activateWindow();
        // QApplication::focusWidget answers for the active window, so without this wait Focused
        // could report none and Press would have no target.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    std::string Focused() const {
        QWidget* focus = QApplication::focusWidget();
        return focus == nullptr ? "<none>" : focus->objectName().toStdString();
    }

    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
};

TEST_F(Keyboard, TabOnTheFirstPageFollowsTheReadingOrder) {
    Find<QWidget>("edtInputFolder")->setFocus();
    std::vector<std::string> order{Focused()};
    // Nine Tabs after the starting control give the ten names below; the article list counts as
    // one stop.
    for (int i = 0; i < 9; ++i) {
        Press(Qt::Key_Tab);
        order.push_back(Focused());
    }
    EXPECT_EQ(order, (std::vector<std::string>{
                         "edtInputFolder", "btnInput", "edtOutputFolder", "btnOutput", "lvwItems",
                         "bsSkinButton3", "bsSkinButton4", "chkSwap", "chkSynonym", "chkInsert"}));
}

TEST_F(Keyboard, TabLeavesAMemoAndCtrlTabTypesATab) {
    // The page is turned first, because a memo on a hidden page cannot take the focus.
    Find<QStackedWidget>("pgcMain")->setCurrentIndex(kPageInsertionTextBlocks);
    auto* memo = Find<QPlainTextEdit>("memTB1");
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("ab"));
    Press(Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClicks(memo, QStringLiteral("c"));
    EXPECT_EQ(Focused(), "memTB1");
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), "memTB2");
    EXPECT_EQ(memo->toPlainText().toStdString(), "ab\tc");
    // Qt reports Shift+Tab as Key_Backtab, so it is sent that way; the text must stay the same
    // after moving in either direction.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), "memTB1");
    EXPECT_EQ(memo->toPlainText().toStdString(), "ab\tc");
}

TEST_F(Keyboard, ALinkIsOneTabStopAndOpensOnEnterOrSpace) {
    auto* link = Find<QLabel>("lblLink1URL");
    // The spy counts linkActivated, so one Enter and one Space make two.
    QSignalSpy opened(link, &QLabel::linkActivated);
    link->setFocus();
    ASSERT_EQ(Focused(), "lblLink1URL");
    Press(Qt::Key_Return);
    Press(Qt::Key_Space);
    EXPECT_EQ(opened.count(), 2);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), "lblLink2URL") << "the link inside the first label took a stop";
}

TEST_F(Keyboard, ArrivingOnTheLastPageFocusesProcessNow) {
    window->SetCheckBox(SettingsCheckBox::Swap, true);
    Find<QStackedWidget>("pgcMain")->setCurrentIndex(kPageSwap);
    Find<QWidget>("btnNext")->setFocus();
    // Space clicks the focused button, so the last page is reached by the wizard's own step and
    // not by setting the index.
    Press(Qt::Key_Space);
    ASSERT_EQ(PageIndex(), kPageFinish);
    EXPECT_EQ(Focused(), "btnFinish");
}

TEST_F(Keyboard, TheReplacementLevelsAreOneTabStopOnTheCheckedLevel) {
    Find<QStackedWidget>("pgcMain")->setCurrentIndex(kPageReplacementLevel);
    // Enters the group backwards from the control after it, so the name returned is the one level
    // that stands for the whole group in the Tab order.
    const auto backIntoTheLevels = [&] {
        Find<QWidget>("edtCopies")->setFocus();
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        return Focused();
    };
    EXPECT_EQ(backIntoTheLevels(), "rbtPerc1");  // the level a fresh window checks
    Press(Qt::Key_Space);
    EXPECT_TRUE(window->LevelRadio(1));
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), "edtCopies") << "Tab stopped on another level";

    window->SetLevelRadio(3, true);
    EXPECT_EQ(backIntoTheLevels(), "rbtPerc3");
    // Down goes from level 3 to level 4 and checks it, so the next way in must land on rbtPerc4
    // and no longer on rbtPerc3.
    Press(Qt::Key_Down);  // moves the choice with the focus
    ASSERT_TRUE(window->LevelRadio(4));
    EXPECT_EQ(backIntoTheLevels(), "rbtPerc4");
}

TEST_F(Keyboard, TheLastColumnOfTheArticleListTakesTheWidthLeft) {
    auto* list = Find<QTreeView>("lvwItems");
    for (const int width : {796, 1200}) {
        window->resize(width, window->height());
        // Lets the resize reach the layout and the header before the columns are measured.
        QApplication::processEvents();
        EXPECT_EQ(list->columnWidth(0), 140);
        EXPECT_EQ(list->columnWidth(1), 180);
        // The header's length is the sum of its columns, so equality with the viewport means
        // neither a gap nor sideways scrolling. The third column is what remains after 140 + 180 =
        // 320.
        EXPECT_EQ(list->header()->length(), list->viewport()->width()) << width;
        EXPECT_GT(list->columnWidth(2), 150) << width;
    }
}

}  // namespace
}  // namespace pf
