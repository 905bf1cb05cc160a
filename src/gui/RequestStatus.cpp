/*
 * Picks one waiting request to show and ties the Cancel button to it: ShowWaiting stores the
 * choice in inFront_, and a click sends that kind out through cancelClicked. The widget cancels
 * nothing itself, and its line changes only at the next ShowWaiting call.
 */
#include "gui/RequestStatus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "gui/ElidedLabel.h"
#include "gui/PageWidgets.h"

namespace pf {

RequestStatus::RequestStatus(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    waitingLabel_ = Named(new ElidedLabel(Qt::ElideRight, this), "lblWaiting");
    cancelButton_ = Named(new QPushButton(QStringLiteral("&Cancel"), this), "btnCancelRequest");
    layout->addWidget(waitingLabel_);
    layout->addWidget(cancelButton_);
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        if (inFront_) {
            emit cancelClicked(*inFront_);
        }
    });
    hide();
}

void RequestStatus::ShowWaiting(const std::vector<WorkKind>& waiting) {
    inFront_.reset();
    // The order of this list is the priority; the order in waiting plays no part.
    for (const WorkKind kind :
         {WorkKind::UpdateCheck, WorkKind::NewsRequest, WorkKind::StartupCheck}) {
        if (std::find(waiting.begin(), waiting.end(), kind) != waiting.end()) {
            inFront_ = kind;
            break;
        }
    }
    if (!inFront_) {
        hide();
        return;
    }
    const QString text = QString::fromStdString(WaitingText(*inFront_));
    // Another kind counts only if IsRequest accepts it, and the one in front is left out, so a
    // single waiting request shows no count.
    const auto behind = std::count_if(waiting.begin(), waiting.end(), [this](WorkKind kind) {
        return kind != *inFront_ && IsRequest(kind);
    });
    waitingLabel_->setText(behind == 0 ? text
                                       : text + QStringLiteral("  (%1 more waiting)").arg(behind));
    cancelButton_->setAccessibleName(QStringLiteral("Cancel: ") + text);
    show();
}

}  // namespace pf
