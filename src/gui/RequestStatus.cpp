#include "gui/RequestStatus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "gui/PageWidgets.h"

namespace pf {

RequestStatus::RequestStatus(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lblWaiting = Named(new QLabel(this), "lblWaiting");
    btnCancelRequest = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancelRequest");
    btnCancelRequest->setAccessibleName(QStringLiteral("Cancel the waiting request"));
    layout->addWidget(lblWaiting);
    layout->addWidget(btnCancelRequest);
    connect(btnCancelRequest, &QPushButton::clicked, this, &RequestStatus::cancelClicked);
    hide();
}

void RequestStatus::ShowWaiting(const QString& text) {
    lblWaiting->setText(text);
    setVisible(!text.isEmpty());
}

}  // namespace pf
