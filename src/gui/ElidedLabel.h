#pragma once

// A one-line label for text of any length (a file name, a list of waiting requests): it shows
// as much as its width allows with an ellipsis and the whole text in its tooltip, and asks its
// layout for next to no width, so a long text can never make its window wider than the screen.
// text() and the accessible name stay the whole text.

#include <QLabel>

namespace pf {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(Qt::TextElideMode mode = Qt::ElideRight, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // Whether the text is wider than the label and shown cut.
    bool IsElided() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect TextRect() const;

    Qt::TextElideMode mode_;
};

}  // namespace pf
