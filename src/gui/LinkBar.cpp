#include "gui/LinkBar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "gui/PageWidgets.h"

namespace pf {

LinkBar::LinkBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("panLinks"));
    setFixedHeight(36);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    const auto link = [this](const char* name) {
        auto* label = Named(new QLabel(this), name);
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setCursor(Qt::PointingHandCursor);
        label->setOpenExternalLinks(false);
        label->setText(QStringLiteral("<a href=\"https://www.google.com/\">Google</a>"));
        label->setToolTip(QStringLiteral("https://www.google.com/"));
        return label;
    };
    lblLink1URL = link("lblLink1URL");
    lblLink2URL = link("lblLink2URL");
    layout->addWidget(lblLink1URL);
    layout->addStretch(1);
    layout->addWidget(lblLink2URL);
}

}  // namespace pf
