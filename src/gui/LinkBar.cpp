/*
 * Shows two rich-text link labels, one at each end of a fixed-height bar. The bar opens nothing
 * itself: a mouse click or a key press ends in the label's linkActivated signal, and whoever
 * connects to that signal opens the address.
 */
#include "gui/LinkBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>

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
        // Keyboard access to the link inside the text would add a second Tab stop per label:
        // the label itself takes the focus and opens its link on Enter or Space instead.
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        label->setFocusPolicy(Qt::StrongFocus);
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
        // With this off, a click emits linkActivated, the same signal that eventFilter emits for
        // the keys.
        label->setOpenExternalLinks(false);
        label->setText(QStringLiteral("<a href=\"https://www.google.com/\">Google</a>"));
        label->setToolTip(QStringLiteral("https://www.google.com/"));
        return label;
    };
    link1Label_ = link("lblLink1URL");
    link2Label_ = link("lblLink2URL");
    layout->addWidget(link1Label_);
    layout->addStretch(1);
    layout->addWidget(link2Label_);
}

bool LinkBar::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (label != nullptr && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
            !label->text().isEmpty()) {
            // Takes the address from the label's present text, so a text set later works too. For
            // <a href="page">Name</a> the captured part is page.
            static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
            emit label->linkActivated(href.match(label->text()).captured(1));
            // The key is used up here; other keys and labels without text go on to the base class.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace pf
