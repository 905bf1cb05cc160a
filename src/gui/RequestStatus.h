#pragma once

// The status line of the waiting requests: what the request in front waits for, how many more
// wait behind it, and a Cancel that ends that request alone. The line then turns to the next.

#include <QWidget>
#include <optional>
#include <vector>

#include "gui/WorkUnderWay.h"

class QLabel;
class QPushButton;

namespace pf {

class RequestStatus : public QWidget {
    Q_OBJECT
public:
    explicit RequestStatus(QWidget* parent = nullptr);

    // The requests among the kinds that wait; none hides the line. The one in front is the
    // user's own before the start-up check: the update check, then the news list.
    void ShowWaiting(const std::vector<WorkKind>& waiting);

signals:
    // Cancel for the request in front, of this kind.
    void cancelClicked(WorkKind kind);

private:
    QLabel* waitingLabel_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    std::optional<WorkKind> inFront_;
};

}  // namespace pf
