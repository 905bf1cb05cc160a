#include "gui/RequestStatus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "gui/ElidedLabel.h"
#include "gui/PageWidgets.h"

namespace pf {

RequestStatus::RequestStatus(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    waitingLabel_ = Named(new ElidedLabel(Qt::ElideRight, this), "lblWaiting");
    cancelButton_ = Named(new QPushButton(QStringLiteral("&Cancel"), this), "btnCancelRequest");
    cancelButton_->setAccessibleName(QStringLiteral("Cancel the waiting request"));
    layout->addWidget(waitingLabel_);
    layout->addWidget(cancelButton_);
    connect(cancelButton_, &QPushButton::clicked, this, &RequestStatus::cancelClicked);
    hide();
}

void RequestStatus::ShowWaiting(const QString& text) {
    waitingLabel_->setText(text);
    setVisible(!text.isEmpty());
}

}  // namespace pf
