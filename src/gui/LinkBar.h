#pragma once

// The bar across the bottom of the main page with the publisher's two links. Each link is one
// Tab stop and opens on Enter or Space as on a click.

#include <QFrame>

class QLabel;

namespace pf {

class LinkBar : public QFrame {
    Q_OBJECT
public:
    explicit LinkBar(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* link1Label_ = nullptr;
    QLabel* link2Label_ = nullptr;
};

}  // namespace pf
