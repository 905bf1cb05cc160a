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
    prfWelcome = Named(new QTextBrowser(this), "prfWelcome");
    prfWelcome->setReadOnly(true);
    prfWelcome->setOpenLinks(false);
    prfWelcome->setOpenExternalLinks(false);
    prfWelcome->setAccessibleName(QStringLiteral("Welcome"));
    layout->addWidget(prfWelcome, 1);

    auto* bar = new QFrame(this);
    auto* barLayout = new QHBoxLayout(bar);
    bsSkinButton1 =
        Named(new QPushButton(QStringLiteral("Thanks, just show me the main application"), bar),
              "bsSkinButton1");
    bsSkinButton1->setDefault(true);
    barLayout->addStretch(1);
    barLayout->addWidget(bsSkinButton1);
    barLayout->addStretch(1);
    layout->addWidget(bar);
    connect(bsSkinButton1, &QPushButton::clicked, this, &WelcomePage::leaveClicked);
    // The page is the window's default: Enter presses its button.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, bsSkinButton1, &QPushButton::click);
    }
}

void WelcomePage::SetHtml(const QString& html) {
    prfWelcome->setHtml(html);
}

void WelcomePage::FocusLeaveButton() {
    bsSkinButton1->setFocus();
}

}  // namespace pf
