/*
 * Builds a form with a keyword box and two count boxes, and copies what they hold into the job
 * settings on request. The widgets are the only store: ReadInto takes their values at the moment
 * it is called, and Spin gives other code direct access to a count box.
 */
#include "gui/SwapPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "engine/JobSettings.h"
#include "gui/ByteTextWidgets.h"
#include "gui/PageWidgets.h"

namespace pf {

SwapPage::SwapPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stsSwap"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading("Swap Articles", this));
    auto* grid = new QGridLayout;
    keywordEdit_ = Named(new ByteLineEdit(this), "edtKeyword");
    const QString keywordHint =
        Q("Enter the keyword for the articles into the keyword box. This is used as the file "
          "name of the resulting articles.");
    keywordEdit_->setToolTip(keywordHint);
    paragraphsSpin_ = CountSpin("speNumParag", this);
    articlesSpin_ = CountSpin("speNumArt", this);
    grid->addWidget(LabelFor("Prefix keyword:", keywordEdit_, this), 0, 0);
    grid->addWidget(keywordEdit_, 0, 1);
    auto* hint = new QLabel(keywordHint, this);
    hint->setWordWrap(true);
    grid->addWidget(hint, 1, 1);
    grid->addWidget(LabelFor("Paragraphs per File:", paragraphsSpin_, this), 2, 0);
    grid->addWidget(paragraphsSpin_, 2, 1, Qt::AlignLeft);
    grid->addWidget(LabelFor("Articles to Create:", articlesSpin_, this), 3, 0);
    grid->addWidget(articlesSpin_, 3, 1, Qt::AlignLeft);
    // Only the column of the fields takes up extra width; the labels keep their size.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
}

// Callers must be ready for nullptr, which comes back for any count this page has no box for.
QSpinBox* SwapPage::Spin(SettingsCount which) const {
    switch (which) {
        case SettingsCount::ParagraphsPerArticle:
            return paragraphsSpin_;
        case SettingsCount::ArticlesToWrite:
            return articlesSpin_;
        default:
            return nullptr;
    }
}

// Writes three fields and leaves the rest of the settings alone, so several pages can fill the
// same object.
void SwapPage::ReadInto(JobSettings& settings) const {
    settings.Keyword = keywordEdit_->Bytes();
    settings.ParagraphsPerArticle = paragraphsSpin_->value();
    settings.ArticlesToWrite = articlesSpin_->value();
}

}  // namespace pf
