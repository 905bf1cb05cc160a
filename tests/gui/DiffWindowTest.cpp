/*
 * Checks the window that sets an output article beside the sources it came from: which source it
 * picks, its summary, the hover tips and the cut for long texts. Each test writes its output into
 * a temporary folder, opens a window on it with a list of sources, and reads the controls by their
 * object names. The comparison arrives some time after the constructor or a new choice, so the
 * tests wait for it before they look at Shown() or the summary.
 */
#include "gui/DiffWindow.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>

#include "support/TempDir.h"

namespace pf {
namespace {

using test::TempDir;

class DiffWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dogs = dir.Write("in/dogs.txt",
                         "Dogs need a long walk every day.\r\nA tired dog is a calm and happy "
                         "dog.\r\n");
        cats = dir.Write("in/cats.txt",
                         "Cats sleep for most of the day.\r\nA bored cat will scratch the "
                         "sofa.\r\n");
    }

    // Gives null if nothing has arrived after 5 seconds. After a new choice the caller has to pass
    // the summary it expects, because Shown() may still hold the former comparison and would end
    // the wait too early.
    static const ArticleDiff* WaitForComparison(DiffWindow& window, const QString& summary = {}) {
        const bool done = QTest::qWaitFor(
            [&] {
                return window.Shown() != nullptr &&
                       (summary.isEmpty() || Summary(window) == summary);
            },
            5000);
        return done ? window.Shown() : nullptr;
    }
    static QString Summary(const DiffWindow& window) {
        return window.findChild<QLabel*>(QStringLiteral("lblDiffSummary"))->text();
    }
    static QComboBox* Choice(const DiffWindow& window) {
        return window.findChild<QComboBox*>(QStringLiteral("cmbDiffSource"));
    }

    TempDir dir;
    std::filesystem::path dogs;
    std::filesystem::path cats;
};

TEST_F(DiffWindowTest, ACopyIsComparedWithTheSourceItsNameTellsAndHoverShowsTheOtherWord) {
    const auto copy = dir.Write("out/dogs copy 1.txt",
                                "Dogs need a lengthy walk every day.\r\nA tired dog is a calm "
                                "and happy dog.\r\n");
    // The cats come first in the list, so dogs.txt can be chosen only by the name "dogs copy 1",
    // not by its place.
    DiffWindow window(copy, {cats, dogs});
    EXPECT_EQ(Choice(window)->currentText().toStdString(), "dogs.txt");
    const ArticleDiff* diff = WaitForComparison(window);
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(Summary(window).toStdString(), "1 word replaced, 0 lines inserted");

    // Both sides mark the word; each mark's tip is the other side's word.
    const SideBySide view = SideBySideHtml(*diff);
    // One replaced word gives two marks: #0 on the source side, whose tip is the output's word,
    // and #1 on the output side with the source's. A number without a mark, such as #7, has no
    // tip.
    ASSERT_EQ(view.tips.size(), 2);
    EXPECT_EQ(window.TipFor(QUrl(QStringLiteral("#0"))).toStdString(), "Output: lengthy");
    EXPECT_EQ(window.TipFor(QUrl(QStringLiteral("#1"))).toStdString(), "Source: long");
    EXPECT_TRUE(window.TipFor(QUrl(QStringLiteral("#7"))).isEmpty());
    auto* browser = window.findChild<QTextBrowser*>(QStringLiteral("txtSideBySide"));
    const QString shown = browser->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Dogs need a long walk")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Dogs need a lengthy walk")));

    // The mouse over the output's word shows the source's.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QTextCursor word = browser->document()->find(QStringLiteral("lengthy"));
    ASSERT_FALSE(word.isNull());
    QTextCursor inside = word;
    // Moves two characters into the word, so that the mouse is well inside the mark and not on its
    // edge.
    inside.setPosition(word.selectionStart() + 2);
    QTest::mouseMove(browser->viewport(), browser->cursorRect(inside).center());
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text().toStdString(), "Source: long");
}

TEST_F(DiffWindowTest, ASwappedArticleLabelsItsParagraphsAndTheUserCanPickOneSource) {
    const auto swapped = dir.Write("out/pets1.txt",
                                   "A bored cat will scratch the sofa.\r\n\r\nWritten for the Pet "
                                   "Gazette\r\n\r\nDogs need a long walk every day.\r\n");
    DiffWindow window(swapped, {dogs, cats});
    // "pets1" is the name of neither source, so no single one is picked. The list is dogs at 0,
    // cats at 1 and every source at 2.
    EXPECT_EQ(Choice(window)->currentIndex(), 2);  // every source
    const ArticleDiff* diff = WaitForComparison(window);
    ASSERT_NE(diff, nullptr);
    // The cat and dog sentences stand unchanged in the two sources. Only the Gazette line is in
    // neither, and the blank lines are not counted.
    EXPECT_EQ(Summary(window).toStdString(),
              "0 words replaced, 1 line inserted, paragraphs from 2 articles");
    const QString html = SideBySideHtml(*diff).html;
    EXPECT_TRUE(html.contains(QStringLiteral("cats.txt, paragraph 2")));
    EXPECT_TRUE(html.contains(QStringLiteral("dogs.txt, paragraph 1")));
    EXPECT_TRUE(html.contains(QStringLiteral("inserted text")));

    // Only the dogs: the cat's paragraph is no longer accounted for.
    Choice(window)->setCurrentIndex(0);
    // Against the dogs alone, the cat sentence joins the Gazette line as inserted, which makes 2.
    // The new summary is passed because the comparison with both sources may still be showing.
    diff = WaitForComparison(window, QStringLiteral("0 words replaced, 2 lines inserted"));
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(diff->sourceNames, std::vector<std::string>{"dogs.txt"});
}

TEST_F(DiffWindowTest, ACopyOfASwappedArticleIsComparedWithItFirst) {
    dir.Write("out/pets1.txt",
              "A bored cat will scratch the sofa.\r\n\r\nDogs need a long walk every day.\r\n");
    const auto copy = dir.Write("out/pets1 copy 1.txt",
                                "A bored cat will scratch the couch.\r\n\r\nDogs need a long walk "
                                "every day.\r\n");
    // The list passed in does not name pets1.txt; the window has to find it beside the copy, in
    // the same folder.
    DiffWindow window(copy, {dogs, cats});
    QComboBox* choice = Choice(window);
    ASSERT_EQ(choice->count(), 4);  // the swapped article, the two sources, every source
    EXPECT_EQ(choice->currentIndex(), 0);
    EXPECT_EQ(choice->currentText().toStdString(), "pets1.txt");
    const ArticleDiff* diff = WaitForComparison(window);
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(Summary(window).toStdString(), "1 word replaced, 0 lines inserted");

    // Every source means the two that were passed in. The swapped article is not among them, as
    // the names below show.
    choice->setCurrentIndex(3);
    diff = WaitForComparison(
        window, QStringLiteral("1 word replaced, 0 lines inserted, paragraphs from 2 articles"));
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(diff->sourceNames, (std::vector<std::string>{"dogs.txt", "cats.txt"}));
}

TEST_F(DiffWindowTest, ALongArticleShowsItsBeginningAndSaysSo) {
    std::string source;
    for (int i = 0; i < 3000; ++i) {
        source +=
            "Line " + std::to_string(i) + " of a long article about dogs and their walks.\r\n";
    }
    const auto output = dir.Write("out/long copy 1.txt", source);
    // Output and source have the same text, so the summary is tested for the effect of length
    // alone.
    DiffWindow window(output, {dir.Write("in/long.txt", source)});
    ASSERT_NE(WaitForComparison(window), nullptr);
    // Builds the view again with kShownCharacters to learn how many lines fit, so that the summary
    // is compared with a computed number. The two bounds make sure that the text was cut, but not
    // to almost nothing.
    const SideBySide view = SideBySideHtml(*window.Shown(), kShownCharacters);
    EXPECT_LT(view.shownLines, 3000u);
    EXPECT_GT(view.shownLines, 1000u);
    EXPECT_TRUE(Summary(window).endsWith(
        QStringLiteral("; the first %1 of 3000 lines are shown (parafold-cli diff prints every "
                       "line)")
            .arg(view.shownLines)))
        << Summary(window).toStdString();
}

TEST_F(DiffWindowTest, AnOutputThatCannotBeReadIsNamed) {
    DiffWindow window(dir.path() / "out" / "gone.txt", {dogs});
    // WaitForComparison is no use here: it waits for a comparison, and Shown() stays null when the
    // output cannot be read.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Summary(window).startsWith(QStringLiteral("Cannot compare: ")); }, 5000));
    EXPECT_TRUE(Summary(window).contains(QStringLiteral("gone.txt")))
        << Summary(window).toStdString();
    EXPECT_EQ(window.Shown(), nullptr);
}

}  // namespace
}  // namespace pf
