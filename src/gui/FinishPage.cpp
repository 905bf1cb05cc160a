#include "gui/FinishPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/PageWidgets.h"
#include "gui/UniquenessPanel.h"

namespace pf {

FinishPage::FinishPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stsFinish"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        Heading("Congratulations! You are ready to complete the creation of your articles.", this));
    lblStatus =
        Named(new QLabel(QStringLiteral("Press the button below to process your articles."), this),
              "lblStatus");
    lblStatus->setWordWrap(true);
    layout->addWidget(lblStatus);
    btnFinish = Named(new QPushButton(QStringLiteral("Process Now!"), this), "btnFinish");
    btnFinish->setMinimumWidth(160);
    layout->addWidget(btnFinish, 0, Qt::AlignLeft);

    memLog = Named(new QPlainTextEdit(this), "memLog");
    memLog->setReadOnly(true);
    memLog->setUndoRedoEnabled(false);
    memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(LabelFor("Log", memLog, this));
    layout->addWidget(memLog, 1);
    panUniqueness = new UniquenessPanel(this);
    layout->addWidget(panUniqueness);

    auto* progress = new QHBoxLayout;
    bsSkinGauge1 = Named(new QProgressBar(this), "bsSkinGauge1");
    ShowGauge(*bsSkinGauge1, gauge_);
    bsSkinButton5 = Named(new QPushButton(QStringLiteral("Stop"), this), "bsSkinButton5");
    progress->addWidget(LabelFor("Process:", bsSkinGauge1, this));
    progress->addWidget(bsSkinGauge1, 1);
    progress->addWidget(bsSkinButton5);
    layout->addLayout(progress);

    connect(btnFinish, &QPushButton::clicked, this, &FinishPage::processClicked);
    connect(bsSkinButton5, &QPushButton::clicked, this, &FinishPage::stopClicked);
}

void FinishPage::ShowStatus(const QString& text) {
    lblStatus->setText(text);
}

}  // namespace pf
