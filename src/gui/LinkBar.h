#pragma once

// The bar across the bottom of the main page with the publisher's two links.

#include <QFrame>

class QLabel;

namespace pf {

class LinkBar : public QFrame {
    Q_OBJECT
public:
    explicit LinkBar(QWidget* parent = nullptr);

private:
    QLabel* lblLink1URL = nullptr;
    QLabel* lblLink2URL = nullptr;
};

}  // namespace pf
