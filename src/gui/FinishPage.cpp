/*
 * Builds the wizard's last page in its constructor and from then on mostly reacts to signals. The
 * page starts and stops nothing itself: clicks on its two buttons leave as processClicked and
 * stopClicked, for whoever connects to them. The log, gauge and progress line are filled from
 * outside through the header's accessors. All widgets are children of the page, so Qt deletes them
 * with it.
 */
#include "gui/FinishPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "gui/PageWidgets.h"
#include "gui/UniquenessPanel.h"

namespace pf {

FinishPage::FinishPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stsFinish"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        Heading("Congratulations! You are ready to complete the creation of your articles.", this));
    statusLabel_ =
        Named(new QLabel(QStringLiteral("Press the button below to process your articles."), this),
              "lblStatus");
    statusLabel_->setWordWrap(true);
    layout->addWidget(statusLabel_);
    processButton_ = Named(new QPushButton(QStringLiteral("&Process Now!"), this), "btnFinish");
    processButton_->setMinimumWidth(160);
    layout->addWidget(processButton_, 0, Qt::AlignLeft);

    logView_ = Named(new QPlainTextEdit(this), "memLog");
    logView_->setReadOnly(true);
    // Without this the document would record an undo step for text added through its cursor, and a
    // long log would hold that history in memory.
    logView_->setUndoRedoEnabled(false);
    logView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(LabelFor("Log", logView_, this));
    layout->addWidget(logView_, 1);
    KeepLogEndInView();
    uniquenessPanel_ = new UniquenessPanel(this);
    layout->addWidget(uniquenessPanel_);

    auto* progress = new QHBoxLayout;
    progressBar_ = Named(new QProgressBar(this), "bsSkinGauge1");
    ShowGauge(*progressBar_, gauge_);
    progressLine_ = Named(new QLabel(this), "lblProgress");
    // Half the width of a long progress text is reserved, so the empty label already takes room
    // beside the gauge.
    progressLine_->setMinimumWidth(progressLine_->fontMetrics().horizontalAdvance(QStringLiteral(
                                       "00,000,000 of 00,000,000, about 00 h 00 min left")) /
                                   2);
    stopButton_ = Named(new QPushButton(QStringLiteral("S&top"), this), "bsSkinButton5");
    progress->addWidget(LabelFor("Process:", progressBar_, this));
    progress->addWidget(progressBar_, 1);
    progress->addWidget(progressLine_);
    progress->addWidget(stopButton_);
    layout->addLayout(progress);

    connect(processButton_, &QPushButton::clicked, this, &FinishPage::processClicked);
    connect(stopButton_, &QPushButton::clicked, this, &FinishPage::stopClicked);
}

void FinishPage::KeepLogEndInView() {
    QScrollBar* bar = logView_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { logAtEnd_ = value == bar->maximum(); });
    // A longer log raises the maximum but leaves the value alone, so logAtEnd_ still tells where
    // the bar stood before. At 40 of 40, a new maximum of 55 moves the bar to 55; a reader who
    // scrolled up to 30 stays there.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (logAtEnd_) {
            bar->setValue(maximum);
        }
    });
}

void FinishPage::FocusProcessButton() {
    processButton_->setFocus(Qt::OtherFocusReason);
}

void FinishPage::ShowStatus(const QString& text) {
    statusLabel_->setText(text);
}

}  // namespace pf
