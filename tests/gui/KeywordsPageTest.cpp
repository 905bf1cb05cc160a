// The keywords-to-ignore page as a user drives it: typing and Enter, the buttons, and
// ignorekwds.dat written after every add or removal.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "gui/KeywordsPage.h"
#include "helpers/FakeUi.h"
#include "support/TempDir.h"
#include "wordlists/IgnoreList.h"

namespace pf {
namespace {

using Lines = std::vector<std::string>;

// A page built over a real IgnoreList in a temporary folder, with a recorder in place of the
// message boxes. ShowPage comes first in every test, since page, edit and keywords are null until
// then. The tests then act through mouse and key events and compare the rows on screen with the
// bytes of ignorekwds.dat.
class KeywordsPageTest : public ::testing::Test {
protected:
    void ShowPage(const std::string& fileBytes = {}) {
        // Empty bytes write nothing: a first call then starts without ignorekwds.dat, and a later
        // one would load whatever file is still there.
        if (!fileBytes.empty()) {
            folder.Write("ignorekwds.dat", fileBytes);
        }
        list.StartupLoad();
        page = std::make_unique<KeywordsPage>(list, *fakes.messages);
        page->resize(500, 300);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        edit = Find<QLineEdit>("edtIKeyword");
        keywords = Find<QListView>("lbxIgnore");
    }

    template <typename T>
    T* Find(const char* name) {
        // ASSERT macros need a function that returns void, so a missing name is reported here and
        // the null pointer still goes back to the caller.
        T* widget = page->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(widget, nullptr) << "no control named " << name;
        return widget;
    }

    void Press(const char* name) { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }

    void Type(const QString& text) {
        // The field keeps its text after an add, so without this the keys would be appended to the
        // last keyword.
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    void ToggleCheck(int row) {
        // The click makes the row current, and Space then toggles the check mark of the current
        // row. visualRect gives a place in the viewport, so the row must be in view.
        const QRect rect = keywords->visualRect(keywords->model()->index(row, 0));
        QTest::mouseClick(keywords->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::keyClick(keywords, Qt::Key_Space);
    }

    Lines Rows() const {
        Lines rows;
        for (int row = 0; row < keywords->model()->rowCount(); ++row) {
            rows.push_back(keywords->model()->index(row, 0).data().toString().toStdString());
        }
        return rows;
    }

    std::string File() const { return test::ReadBytes(folder / "ignorekwds.dat"); }

    // The order matters: list is built from folder's path, and page, declared after all it was
    // built with, is destroyed before the list and the fakes.
    test::TempDir folder;
    IgnoreList list{folder.path()};
    test::FakeUi fakes;
    std::unique_ptr<KeywordsPage> page;
    // Both belong to the page: after page.reset() they dangle until ShowPage finds them again.
    QLineEdit* edit = nullptr;
    QListView* keywords = nullptr;
};

TEST_F(KeywordsPageTest, EnterAddsTheTrimmedKeywordAndAnyCaseRepeatOnlySaves) {
    ShowPage();
    Type(QStringLiteral("  Apple  "));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Rows(), (Lines{"Apple"}));
    EXPECT_EQ(File(), "Apple\r\n");
    EXPECT_EQ(keywords->currentIndex().row(), 0);
    EXPECT_EQ(edit->text(), QStringLiteral("  Apple  "));  // the field keeps its text

    // With the file gone, its return proves a second save; the bytes alone would look the same
    // with or without one.
    std::filesystem::remove(folder / "ignorekwds.dat");
    Type(QStringLiteral("APPLE"));
    Press("btnAdd");
    EXPECT_EQ(Rows(), (Lines{"Apple"}));
    EXPECT_EQ(File(), "Apple\r\n");  // written again all the same

    Type(QStringLiteral("home loan"));
    Press("btnAdd");
    Type(QStringLiteral("banana"));
    QTest::keyClick(edit, Qt::Key_Enter);  // the keypad's Enter too
    EXPECT_EQ(File(), "Apple\r\nbanana\r\nhome loan\r\n");
    // banana was added last but sorts between Apple and home loan, so the current row is 1, not 2.
    EXPECT_EQ(keywords->currentIndex().row(), 1);
}

TEST_F(KeywordsPageTest, OtherKeysAndBlankTextAddNothing) {
    ShowPage();
    Type(QStringLiteral("word"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_FALSE(std::filesystem::exists(folder / "ignorekwds.dat"));
    Type(QStringLiteral("   "));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(File(), "");
}

TEST_F(KeywordsPageTest, RemoveSelectedKeywordsDeletesTheCheckedOnes) {
    ShowPage("delta\r\nAlpha\r\ncharlie\r\nbravo\r\n");
    EXPECT_EQ(Rows(), (Lines{"Alpha", "bravo", "charlie", "delta"}));
    // Rows count in the sorted view: 1 and 3 are bravo and delta here, while in the file they
    // would be Alpha and bravo.
    ToggleCheck(1);
    ToggleCheck(3);
    Press("btnIRemove");
    EXPECT_EQ(Rows(), (Lines{"Alpha", "charlie"}));
    EXPECT_EQ(File(), "Alpha\r\ncharlie\r\n");

    const std::string before = File();
    Press("btnIRemove");  // nothing checked: the file is written unchanged
    EXPECT_EQ(File(), before);
}

TEST_F(KeywordsPageTest, SelectAllThenRemoveLeavesAnEmptyFile) {
    ShowPage("a\r\nb\r\n\r\nb\r\n");
    Press("btnISelAll");
    Press("btnIUnSelAll");
    EXPECT_EQ(keywords->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(File(), "a\r\nb\r\n\r\nb\r\n");  // checking saves nothing

    Press("btnISelAll");
    Press("btnIRemove");
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(File(), "");
}

TEST_F(KeywordsPageTest, AFailedSaveIsShownAndTheKeywordStaysListed) {
    ShowPage();
    // Done after ShowPage, so that only the save meets the folder and not the load.
    folder.Write("ignorekwds.dat/blocker", "");  // a folder where the file should be
    Type(QStringLiteral("kept"));
    Press("btnAdd");
    EXPECT_EQ(Rows(), (Lines{"kept"}));
    // Must stop the test on failure, since the next lines read messages[0].
    ASSERT_EQ(fakes.messages->messages.size(), 1u);
    EXPECT_EQ(fakes.messages->messages[0].kind, test::RecordingMessages::Kind::Error);
    EXPECT_NE(fakes.messages->messages[0].text.find("ignorekwds.dat"), std::string::npos)
        << fakes.messages->messages[0].text;
}

TEST_F(KeywordsPageTest, AWindows1252FileShowsEveryLineInItsCodePage) {
    // The second line alone would pass for UTF-8; the file as a whole does not.
    ShowPage("M\xFCnchen\r\n\xC3\xA9t\xC3\xA9\r\n");
    Lines rows = Rows();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (Lines{"M\u00FCnchen", "\u00C3\u00A9t\u00C3\u00A9"}));

    // Once the file is UTF-8 again, the same bytes are its letters.
    page.reset();
    // The same IgnoreList loads a second time; the single row expected shows that the new keywords
    // replace the old ones.
    ShowPage("\xC3\xA9t\xC3\xA9\r\n");
    EXPECT_EQ(Rows(), (Lines{"\u00E9t\u00E9"}));
}

TEST_F(KeywordsPageTest, ControlsCarryTheirCaptionsAndAccessibleNames) {
    ShowPage();
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"btnAdd", "A&dd"},
                   {"btnISelAll", "Selec&t All"},
                   {"btnIUnSelAll", "&Unselect All"},
                   {"btnIRemove", "&Remove Selected Keywords"}};
    // text() returns the "&" too, so the access keys d, t, U and R are checked along with the
    // captions.
    for (const auto& b : buttons) {
        EXPECT_EQ(Find<QAbstractButton>(b.name)->text().toStdString(), b.caption);
    }
    EXPECT_EQ(edit->accessibleName(), QStringLiteral("Keyword"));
    EXPECT_EQ(keywords->accessibleName(), QStringLiteral("Keywords"));
}

}  // namespace
}  // namespace pf
