/*
 * Builds a bar of fixed height with four captioned buttons on the left and three picture buttons
 * on the right. Clicks on Load, Save, News and Updates leave as the bar's own signals, so its
 * owner can react without knowing the buttons. Make Money, About and Help get no connection here.
 */
#include "gui/MainToolBar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "gui/PageWidgets.h"

namespace pf {

MainToolBar::MainToolBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("bsSkinPanel1"));
    setFixedHeight(43);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    loadButton_ = Named(new QPushButton(QStringLiteral("&Load Configuration"), this), "btnLoad");
    saveButton_ = Named(new QPushButton(QStringLiteral("&Save Configuration"), this), "btnSave");
    makeMoneyButton_ = Named(new QPushButton(QStringLiteral("&Make Money"), this), "btnMakeMoney");
    aboutButton_ = Named(new QPushButton(QStringLiteral("&About"), this), "btnAbout");
    // The order of this list is the order on the bar, and also the order in which Tab reaches the
    // buttons, as they are created in the same order.
    for (auto* button : {loadButton_, saveButton_, makeMoneyButton_, aboutButton_}) {
        layout->addWidget(button);
    }
    // Takes up the spare width, which pushes the picture buttons to the right edge.
    layout->addStretch(1);

    const auto pictureButton = [this](const char* name, const char* hint,
                                      QStyle::StandardPixmap icon) {
        auto* button = Named(new QToolButton(this), name);
        button->setIcon(style()->standardIcon(icon));
        button->setIconSize(QSize(24, 24));
        button->setToolTip(Q(hint));
        // A picture button has no caption, so the hint also serves as the name a screen reader
        // speaks.
        button->setAccessibleName(Q(hint));
        button->setAutoRaise(true);
        button->setFixedSize(34, 34);
        return button;
    };
    newsButton_ = pictureButton("btnNews", "Check News", QStyle::SP_MessageBoxInformation);
    updateButton_ = pictureButton("btnUpdate", "Check Updates", QStyle::SP_BrowserReload);
    helpButton_ = pictureButton("btnHelp", "Help", QStyle::SP_TitleBarContextHelpButton);
    layout->addWidget(newsButton_);
    layout->addWidget(updateButton_);
    layout->addWidget(helpButton_);

    connect(loadButton_, &QPushButton::clicked, this, &MainToolBar::loadClicked);
    connect(saveButton_, &QPushButton::clicked, this, &MainToolBar::saveClicked);
    connect(newsButton_, &QToolButton::clicked, this, &MainToolBar::newsClicked);
    connect(updateButton_, &QToolButton::clicked, this, &MainToolBar::updateClicked);
}

}  // namespace pf
