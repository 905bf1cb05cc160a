#include "gui/NewsHint.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace pf {
namespace {

// The hint's top right corner stays at the news button's centre, wherever the window goes.
TEST(NewsHint, FollowsTheButtonWhenTheWindowMovesOrItsLayoutChanges) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* spacer = new QWidget(&window);
    spacer->setFixedHeight(10);
    layout->addWidget(spacer);
    auto* button = new QPushButton(QStringLiteral("Check News"), &window);
    layout->addWidget(button);
    window.resize(300, 200);
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    NewsHint hint(&window);
    hint.ShowAt(*button, QStringLiteral("You've Got A Message!\r\nNew prices"));
    const auto atButton = [&] {
        const QPoint centre = button->mapToGlobal(button->rect().center());
        return QPoint(centre.x() - hint.width(), centre.y());
    };
    EXPECT_EQ(hint.pos(), atButton());

    const QPoint before = hint.pos();
    window.move(260, 180);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint.pos() != before; }, 2000));
    EXPECT_EQ(hint.pos(), atButton());

    spacer->setFixedHeight(60);  // the button moves within the window
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint.pos() == atButton(); }, 2000));
    EXPECT_TRUE(hint.isVisible());
}

}  // namespace
}  // namespace pf
