#include "gui/RequestStatus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "gui/ElidedLabel.h"
#include "gui/PageWidgets.h"

namespace pf {

namespace {

// The part of the object names that tells the kinds apart ("lblWaitingNewsRequest").
const char* NameOf(WorkKind kind) {
    switch (kind) {
        case WorkKind::StartupCheck:
            return "StartupCheck";
        case WorkKind::NewsRequest:
            return "NewsRequest";
        default:
            return "UpdateCheck";
    }
}

}  // namespace

RequestStatus::RequestStatus(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (Part& part : parts_) {
        const QString text = QString::fromStdString(WaitingText(part.kind));
        part.label = new ElidedLabel(Qt::ElideRight, this);
        part.label->setObjectName(QStringLiteral("lblWaiting") + QLatin1String(NameOf(part.kind)));
        part.label->setText(text);
        part.cancel = new QPushButton(QStringLiteral("&Cancel"), this);
        part.cancel->setObjectName(QStringLiteral("btnCancel") + QLatin1String(NameOf(part.kind)));
        part.cancel->setAccessibleName(QStringLiteral("Cancel: ") + text);
        layout->addWidget(part.label);
        layout->addWidget(part.cancel);
        const WorkKind kind = part.kind;
        connect(part.cancel, &QPushButton::clicked, this,
                [this, kind] { emit cancelClicked(kind); });
        part.label->hide();
        part.cancel->hide();
    }
    hide();
}

void RequestStatus::ShowWaiting(const std::vector<WorkKind>& waiting) {
    bool any = false;
    for (Part& part : parts_) {
        const bool shown = std::find(waiting.begin(), waiting.end(), part.kind) != waiting.end();
        part.label->setVisible(shown);
        part.cancel->setVisible(shown);
        any = any || shown;
    }
    setVisible(any);
}

}  // namespace pf
