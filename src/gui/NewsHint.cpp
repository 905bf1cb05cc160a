/*
 * Styles a popup label in tool tip colours, sizes it to its text and places it against an anchor
 * widget.
 */
#include "gui/NewsHint.h"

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
    const QPoint centre = anchor.mapToGlobal(anchor.rect().center());
    // Uses the width adjustSize() has just set: with the centre at x 500 and a width of 120, the
    // left edge lands at 380.
    move(centre.x() - width(), centre.y());
    show();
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
