#pragma once

// The status line of the waiting requests: what is waiting, and a Cancel that ends the wait.

#include <QWidget>

class QLabel;
class QPushButton;

namespace pf {

class RequestStatus : public QWidget {
    Q_OBJECT
public:
    explicit RequestStatus(QWidget* parent = nullptr);

    // An empty text hides the line.
    void ShowWaiting(const QString& text);

signals:
    void cancelClicked();

private:
    QLabel* waitingLabel_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace pf
