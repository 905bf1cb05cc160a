#pragma once

// A main window in a temporary app folder, built with the recording fakes and shown on the
// offscreen platform, with helpers to find its controls by name and act on them as a user.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <string>

#include "gui/MainWindow.h"
#include "helpers/FakeUi.h"
#include "support/TempDir.h"

namespace pf::test {

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override { CreateWindow(); }
    void TearDown() override { window.reset(); }

    void CreateWindow() {
        window = std::make_unique<MainWindow>(MakeWindowOptions(appFolder.path(), fakes));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename T>
    T* Find(const char* name) const {
        T* widget = window->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(widget, nullptr) << "no control named " << name;
        return widget;
    }

    // A click where a user clicks: the check box's indicator, the middle of a button.
    void Click(const char* name) const {
        auto* button = Find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << name << " is disabled";
        const bool toggle = button->isCheckable() && button->inherits("QCheckBox");
        const QPoint where = toggle ? QPoint(8, button->height() / 2) : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, where);
    }

    // "Process Now!" clicked as a user clicks it; returns once the run, which goes on beside
    // the window, has ended and the window shows all it reported.
    void RunToEnd() const {
        QSignalSpy ended(window.get(), &MainWindow::runEnded);
        Click("btnFinish");
        ASSERT_TRUE(ended.count() > 0 || ended.wait(60000)) << "the run did not end";
    }

    int PageIndex() const;

    TempDir appFolder;
    FakeUi fakes;
    std::unique_ptr<MainWindow> window;
};

}  // namespace pf::test
