#pragma once

// The small popup that announces a news item at the news button. It goes away at the user's
// next click or key press, or when another window becomes active.

#include <QLabel>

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
};

}  // namespace pf
