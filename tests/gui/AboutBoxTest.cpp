// The About box: its texts with and without a publisher's values, its layout, and the Ok
// button.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include "gui/AboutBox.h"

namespace pf {
namespace {

// A function that returns a value cannot use ASSERT_NE, so a missing control is reported here by
// its name and null goes back to the caller.
template <typename T>
T* Child(QWidget& parent, const char* name) {
    T* widget = parent.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << "no control named " << name;
    return widget;
}

std::string LabelText(QWidget& box, const char* name) {
    return Child<QLabel>(box, name)->text().toStdString();
}

TEST(AboutBox, WithoutBrandingShowsOnlyTheFixedTexts) {
    AboutBox box{BrandingInfo{}};
    EXPECT_EQ(box.windowTitle().toStdString(), "About ...");
    EXPECT_EQ(LabelText(box, "lblProductName"), "");
    EXPECT_EQ(LabelText(box, "lblProductVersion"), "Product Version: 2.0");
    // Years and company are both empty, so the blank before the years and the one after them are
    // left side by side.
    EXPECT_EQ(LabelText(box, "lblCopyright1"), "Copyright (c)  ");
    EXPECT_TRUE(Child<QPlainTextEdit>(box, "memAbout")->toPlainText().isEmpty());
}

TEST(AboutBox, ShowsThePublishersTextsAsTheyStand) {
    BrandingInfo info;
    info.ApplicationName = "Example <b>Writer</b>";
    info.CopyrightYears = "2005-2026";
    info.CopyrightCompany = "Example & Sons";
    // Uses all three kinds of line break once: CR LF, a lone CR and a lone LF. Each counts as one
    // break, so the memo must hold four blocks, numbered from 0.
    info.AboutText = "First line\r\nSecond line\rThird line\nFourth \xE9";  // last byte not UTF-8
    AboutBox box{info};

    EXPECT_EQ(box.windowTitle().toStdString(), "About Example <b>Writer</b>...");
    EXPECT_EQ(LabelText(box, "lblProductName"), "Example <b>Writer</b>");
    // text() gives back the same string either way, so the format is checked as well: a QLabel
    // left on automatic detection would take the tags as markup and show a bold word without them.
    EXPECT_EQ(Child<QLabel>(box, "lblProductName")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(Child<QLabel>(box, "lblProductName")->font().bold());
    EXPECT_EQ(LabelText(box, "lblCopyright1"), "Copyright (c) 2005-2026 Example & Sons");

    auto* memo = Child<QPlainTextEdit>(box, "memAbout");
    ASSERT_EQ(memo->blockCount(), 4);
    EXPECT_EQ(memo->document()->findBlockByNumber(1).text(), QStringLiteral("Second line"));
    // Bytes that are not UTF-8 are read as Windows-1252: its letter, never U+FFFD.
    EXPECT_EQ(memo->document()->findBlockByNumber(3).text(), QStringLiteral("Fourth \u00E9"));
}

TEST(AboutBox, TheTextCanBeScrolledButNotEdited) {
    BrandingInfo info;
    // Thirty lines are more than the memo can show at once, which the check for a scroll bar range
    // above 0 relies on.
    for (int i = 1; i <= 30; ++i) {
        info.AboutText += "Line " + std::to_string(i) + "\r\n";
    }
    AboutBox box{info};
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    auto* memo = Child<QPlainTextEdit>(box, "memAbout");
    const QString before = memo->toPlainText();
    // Keys go to the control a user would type into. One key would add text and the other remove
    // it, so the comparison below covers both ways of editing.
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("typed"));
    QTest::keyClick(memo, Qt::Key_Delete);
    EXPECT_EQ(memo->toPlainText(), before);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_GT(memo->verticalScrollBar()->maximum(), 0);
}

TEST(AboutBox, KeepsItsSizeAndPlacesOk) {
    AboutBox box{BrandingInfo{}};
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_EQ(box.size(), QSize(368, 211));
    // Equal smallest and largest sizes mean that the box cannot be resized.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_FALSE(box.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(box.windowFlags() & Qt::WindowMinMaxButtonsHint);
    const struct {
        const char* name;
        QRect geometry;
    } placed[] = {
        {"editAbout", QRect(129, 171, 87, 21)},
        {"bsSkinPanel1", QRect(8, 88, 348, 71)},
    };
    for (const auto& p : placed) {
        EXPECT_EQ(Child<QWidget>(box, p.name)->geometry(), p.geometry) << p.name;
    }
    EXPECT_EQ(Child<QLabel>(box, "lblCopyright1")->pos(), QPoint(9, 58));
    // The ampersand is part of text(): it marks O as the shortcut letter and is not drawn as a
    // character.
    EXPECT_EQ(Child<QAbstractButton>(box, "editAbout")->text(), QStringLiteral("&Ok"));
}

TEST(AboutBox, OkAndEnterCloseTheBox) {
    AboutBox box{BrandingInfo{}};
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::mouseClick(Child<QAbstractButton>(box, "editAbout"), Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);

    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // Takes back the Accepted left by the click above, so that the last check can pass only if the
    // Return key sets it again.
    box.setResult(QDialog::Rejected);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace pf
