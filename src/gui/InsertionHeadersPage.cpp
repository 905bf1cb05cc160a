#include "gui/InsertionHeadersPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "engine/JobSettings.h"
#include "gui/ByteTextWidgets.h"
#include "gui/PageWidgets.h"

namespace pf {

InsertionHeadersPage::InsertionHeadersPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stsInsertionHeaders"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading("Insert Header, Middle and Footer", this));
    const auto memo = [this](const char* name, const char* accessible) {
        auto* m = Named(new ByteMemo(this), name);
        m->setAccessibleName(Q(accessible));
        m->setEnabled(false);
        return m;
    };
    auto* headerRow = new QHBoxLayout;
    insertHeaderBox_ =
        Named(new QCheckBox(QStringLiteral("Insert &Header"), this), "chkInsertHeader");
    placeHeaderBox_ =
        Named(new QCheckBox(
                  QStringLiteral("&Place header below the article title (first paragraph)"), this),
              "chkPlaceHeader");
    placeHeaderBox_->setEnabled(false);
    headerRow->addWidget(insertHeaderBox_);
    headerRow->addSpacing(16);
    headerRow->addWidget(placeHeaderBox_);
    headerRow->addStretch(1);
    layout->addLayout(headerRow);
    headerMemo_ = memo("memHeader", "Header");
    layout->addWidget(headerMemo_, 1);
    middleBox_ = Named(new QCheckBox(QStringLiteral("Insert Mi&ddle"), this), "chkMiddle");
    layout->addWidget(middleBox_);
    middleMemo_ = memo("memMiddle", "Middle");
    layout->addWidget(middleMemo_, 1);
    footerBox_ = Named(new QCheckBox(QStringLiteral("Insert &Footer"), this), "chkFooter");
    layout->addWidget(footerBox_);
    footerMemo_ = memo("memFooter", "Footer");
    layout->addWidget(footerMemo_, 1);

    for (const auto which : {SettingsCheckBox::InsertHeader, SettingsCheckBox::InsertMiddle,
                             SettingsCheckBox::InsertFooter}) {
        connect(Box(which), &QCheckBox::clicked, this, [this, which] { BoxClicked(which); });
    }
}

QCheckBox* InsertionHeadersPage::Box(SettingsCheckBox which) const {
    switch (which) {
        case SettingsCheckBox::InsertHeader:
            return insertHeaderBox_;
        case SettingsCheckBox::PlaceHeader:
            return placeHeaderBox_;
        case SettingsCheckBox::InsertMiddle:
            return middleBox_;
        case SettingsCheckBox::InsertFooter:
            return footerBox_;
        default:
            return nullptr;
    }
}

void InsertionHeadersPage::BoxClicked(SettingsCheckBox which) {
    switch (which) {
        case SettingsCheckBox::InsertHeader:
            onInsertHeaderClicked();
            break;
        case SettingsCheckBox::InsertMiddle:
            // Only the enabled state changes. The text stays in the memo and is there again when
            // the box is checked once more.
            middleMemo_->setEnabled(middleBox_->isChecked());
            break;
        case SettingsCheckBox::InsertFooter:
            footerMemo_->setEnabled(footerBox_->isChecked());
            break;
        default:
            break;
    }
}

void InsertionHeadersPage::onInsertHeaderClicked() {
    const bool on = insertHeaderBox_->isChecked();
    // Disabling the placement box keeps its check mark.
    headerMemo_->setEnabled(on);
    // Placement has a meaning only for a header that is inserted, so this box follows the header
    // box together with the memo.
    placeHeaderBox_->setEnabled(on);
}

ByteMemo* InsertionHeadersPage::Memo(SettingsText which) const {
    switch (which) {
        case SettingsText::Header:
            return headerMemo_;
        case SettingsText::Middle:
            return middleMemo_;
        case SettingsText::Footer:
            return footerMemo_;
        default:
            return nullptr;
    }
}

void InsertionHeadersPage::ReadInto(JobSettings& settings) const {
    // Marks and texts are copied independently, whatever is enabled. With Insert Header off, a
    // typed header still reaches settings.Header and PlaceHeader can still be true, so users of
    // the settings must test InsertHeader first.
    settings.InsertHeader = insertHeaderBox_->isChecked();
    settings.PlaceHeader = placeHeaderBox_->isChecked();
    settings.InsertMiddle = middleBox_->isChecked();
    settings.InsertFooter = footerBox_->isChecked();
    settings.Header = headerMemo_->Bytes();
    settings.Middle = middleMemo_->Bytes();
    settings.Footer = footerMemo_->Bytes();
}

}  // namespace pf
