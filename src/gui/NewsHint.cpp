#include "gui/NewsHint.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace pf {

NewsHint::NewsHint(QWidget* parent) : QLabel(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("LMDMessageHint1"));
    setTextFormat(Qt::PlainText);
    setMargin(8);
    setFrameShape(QFrame::Box);
    setPalette(QToolTip::palette());
    setAutoFillBackground(true);
    setAccessibleName(QStringLiteral("News"));
}

void NewsHint::ShowAt(QWidget& anchor, const QString& text) {
    hide();
    setText(text);
    adjustSize();
    Follow(&anchor);
    PlaceAtAnchor();
    show();
}

void NewsHint::Follow(QWidget* anchor) {
    // The button and its window are watched for moves and resizes: the window's move is what
    // the user makes, the button's is a layout's.
    if (anchor_) {
        anchor_->removeEventFilter(this);
    }
    if (anchorWindow_) {
        anchorWindow_->removeEventFilter(this);
    }
    anchor_ = anchor;
    anchorWindow_ = anchor->window();
    anchor_->installEventFilter(this);
    if (anchorWindow_ != anchor_) {
        anchorWindow_->installEventFilter(this);
    }
}

void NewsHint::PlaceAtAnchor() {
    if (!anchor_) {
        return;
    }
    const QPoint centre = anchor_->mapToGlobal(anchor_->rect().center());
    move(centre.x() - width(), centre.y());
}

bool NewsHint::eventFilter(QObject* watched, QEvent* event) {
    if (isVisible() && (watched == anchor_ || watched == anchorWindow_) &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        PlaceAtAnchor();
    }
    return QLabel::eventFilter(watched, event);
}

void NewsHint::mousePressEvent(QMouseEvent* event) {
    hide();
    event->accept();
}

void NewsHint::keyPressEvent(QKeyEvent* event) {
    hide();
    event->accept();
}

}  // namespace pf
