#pragma once

// The status line of the waiting requests: for each kind of request that waits, what it waits
// for and a Cancel that ends that request alone.

#include <QWidget>
#include <array>
#include <vector>

#include "gui/WorkUnderWay.h"

class QLabel;
class QPushButton;

namespace pf {

class RequestStatus : public QWidget {
    Q_OBJECT
public:
    explicit RequestStatus(QWidget* parent = nullptr);

    // One part for each request among the kinds; none hides the line.
    void ShowWaiting(const std::vector<WorkKind>& waiting);

signals:
    void cancelClicked(WorkKind kind);

private:
    struct Part {
        WorkKind kind;
        QLabel* label = nullptr;
        QPushButton* cancel = nullptr;
    };
    std::array<Part, 3> parts_{
        {{WorkKind::StartupCheck}, {WorkKind::NewsRequest}, {WorkKind::UpdateCheck}}};
};

}  // namespace pf
