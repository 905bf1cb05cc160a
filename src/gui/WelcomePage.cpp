#include "gui/WelcomePage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "gui/PageWidgets.h"

namespace pf {

WelcomePage::WelcomePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stsWelcome"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    welcomeText_ = Named(new QTextBrowser(this), "prfWelcome");
    welcomeText_->setReadOnly(true);
    welcomeText_->setOpenLinks(false);
    welcomeText_->setOpenExternalLinks(false);
    welcomeText_->setAccessibleName(QStringLiteral("Welcome"));
    layout->addWidget(welcomeText_, 1);

    auto* bar = new QFrame(this);
    auto* barLayout = new QHBoxLayout(bar);
    leaveButton_ =
        Named(new QPushButton(QStringLiteral("&Thanks, just show me the main application"), bar),
              "bsSkinButton1");
    leaveButton_->setDefault(true);
    barLayout->addStretch(1);
    barLayout->addWidget(leaveButton_);
    barLayout->addStretch(1);
    layout->addWidget(bar);
    connect(leaveButton_, &QPushButton::clicked, this, &WelcomePage::leaveClicked);
    // The page is the window's default: Enter presses its button.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, leaveButton_, &QPushButton::click);
    }
}

void WelcomePage::SetHtml(const QString& html) {
    welcomeText_->setHtml(html);
}

void WelcomePage::FocusLeaveButton() {
    leaveButton_->setFocus();
}

}  // namespace pf
