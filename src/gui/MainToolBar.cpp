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
    btnLoad = Named(new QPushButton(QStringLiteral("Load Configuration"), this), "btnLoad");
    btnSave = Named(new QPushButton(QStringLiteral("Save Configuration"), this), "btnSave");
    btnMakeMoney = Named(new QPushButton(QStringLiteral("Make Money"), this), "btnMakeMoney");
    btnAbout = Named(new QPushButton(QStringLiteral("About"), this), "btnAbout");
    for (auto* button : {btnLoad, btnSave, btnMakeMoney, btnAbout}) {
        layout->addWidget(button);
    }
    layout->addStretch(1);

    const auto pictureButton = [this](const char* name, const char* hint,
                                      QStyle::StandardPixmap icon) {
        auto* button = Named(new QToolButton(this), name);
        button->setIcon(style()->standardIcon(icon));
        button->setIconSize(QSize(24, 24));
        button->setToolTip(Q(hint));
        button->setAccessibleName(Q(hint));
        button->setAutoRaise(true);
        button->setFixedSize(34, 34);
        return button;
    };
    btnNews = pictureButton("btnNews", "Check News", QStyle::SP_MessageBoxInformation);
    btnUpdate = pictureButton("btnUpdate", "Check Updates", QStyle::SP_BrowserReload);
    btnHelp = pictureButton("btnHelp", "Help", QStyle::SP_TitleBarContextHelpButton);
    layout->addWidget(btnNews);
    layout->addWidget(btnUpdate);
    layout->addWidget(btnHelp);

    connect(btnLoad, &QPushButton::clicked, this, &MainToolBar::loadClicked);
    connect(btnSave, &QPushButton::clicked, this, &MainToolBar::saveClicked);
    connect(btnNews, &QToolButton::clicked, this, &MainToolBar::newsClicked);
    connect(btnUpdate, &QToolButton::clicked, this, &MainToolBar::updateClicked);
}

}  // namespace pf
