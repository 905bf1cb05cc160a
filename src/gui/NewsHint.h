#pragma once

// The small popup that announces a news item at the news button. It goes away at the user's
// next click or key press, or when another window becomes active; while it is shown it stays at
// the button, wherever the window with the button moves.

#include <QLabel>
#include <QPointer>

namespace pf {

class NewsHint : public QLabel {
public:
    explicit NewsHint(QWidget* parent);

    // Shows text with the popup's top right corner at the centre of anchor, so that it lies
    // below and to the left of that point. A hint still shown is replaced.
    void ShowAt(QWidget& anchor, const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceAtAnchor();
    void Follow(QWidget* anchor);

    QPointer<QWidget> anchor_;
    QPointer<QWidget> anchorWindow_;
};

}  // namespace pf
