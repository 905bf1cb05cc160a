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
    edtKeyword = Named(new ByteLineEdit(this), "edtKeyword");
    const QString keywordHint =
        Q("Enter the keyword for the articles into the keyword box. This is used as the file "
          "name of the resulting articles.");
    edtKeyword->setToolTip(keywordHint);
    speNumParag = CountSpin("speNumParag", this);
    speNumArt = CountSpin("speNumArt", this);
    grid->addWidget(LabelFor("Prefix keyword:", edtKeyword, this), 0, 0);
    grid->addWidget(edtKeyword, 0, 1);
    auto* hint = new QLabel(keywordHint, this);
    hint->setWordWrap(true);
    grid->addWidget(hint, 1, 1);
    grid->addWidget(LabelFor("Paragraphs per File:", speNumParag, this), 2, 0);
    grid->addWidget(speNumParag, 2, 1, Qt::AlignLeft);
    grid->addWidget(LabelFor("Articles to Create:", speNumArt, this), 3, 0);
    grid->addWidget(speNumArt, 3, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
}

QSpinBox* SwapPage::Spin(SettingsCount which) const {
    switch (which) {
        case SettingsCount::NumParag:
            return speNumParag;
        case SettingsCount::NumArt:
            return speNumArt;
        default:
            return nullptr;
    }
}

void SwapPage::ReadInto(JobSettings& settings) const {
    settings.Keyword = edtKeyword->Bytes();
    settings.NumParag = speNumParag->value();
    settings.NumArt = speNumArt->value();
}

}  // namespace pf
