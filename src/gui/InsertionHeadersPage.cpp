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
    chkInsertHeader =
        Named(new QCheckBox(QStringLiteral("Insert Header"), this), "chkInsertHeader");
    chkPlaceHeader =
        Named(new QCheckBox(
                  QStringLiteral("Place header below the article title (first paragraph)"), this),
              "chkPlaceHeader");
    chkPlaceHeader->setEnabled(false);
    headerRow->addWidget(chkInsertHeader);
    headerRow->addSpacing(16);
    headerRow->addWidget(chkPlaceHeader);
    headerRow->addStretch(1);
    layout->addLayout(headerRow);
    memHeader = memo("memHeader", "Header");
    layout->addWidget(memHeader, 1);
    chkMiddle = Named(new QCheckBox(QStringLiteral("Insert Middle"), this), "chkMiddle");
    layout->addWidget(chkMiddle);
    memMiddle = memo("memMiddle", "Middle");
    layout->addWidget(memMiddle, 1);
    chkFooter = Named(new QCheckBox(QStringLiteral("Insert Footer"), this), "chkFooter");
    layout->addWidget(chkFooter);
    memFooter = memo("memFooter", "Footer");
    layout->addWidget(memFooter, 1);

    for (const auto which : {SettingsCheckBox::InsertHeader, SettingsCheckBox::InsertMiddle,
                             SettingsCheckBox::InsertFooter}) {
        connect(Box(which), &QCheckBox::clicked, this, [this, which] { BoxClicked(which); });
    }
}

QCheckBox* InsertionHeadersPage::Box(SettingsCheckBox which) const {
    switch (which) {
        case SettingsCheckBox::InsertHeader:
            return chkInsertHeader;
        case SettingsCheckBox::PlaceHeader:
            return chkPlaceHeader;
        case SettingsCheckBox::InsertMiddle:
            return chkMiddle;
        case SettingsCheckBox::InsertFooter:
            return chkFooter;
        default:
            return nullptr;
    }
}

void InsertionHeadersPage::BoxClicked(SettingsCheckBox which) {
    switch (which) {
        case SettingsCheckBox::InsertHeader:
            chkInsertHeaderClick();
            break;
        case SettingsCheckBox::InsertMiddle:
            memMiddle->setEnabled(chkMiddle->isChecked());
            break;
        case SettingsCheckBox::InsertFooter:
            memFooter->setEnabled(chkFooter->isChecked());
            break;
        default:
            break;
    }
}

void InsertionHeadersPage::chkInsertHeaderClick() {
    const bool on = chkInsertHeader->isChecked();
    // Disabling the placement box keeps its check mark.
    memHeader->setEnabled(on);
    chkPlaceHeader->setEnabled(on);
}

ByteMemo* InsertionHeadersPage::Memo(SettingsText which) const {
    switch (which) {
        case SettingsText::Header:
            return memHeader;
        case SettingsText::Middle:
            return memMiddle;
        case SettingsText::Footer:
            return memFooter;
        default:
            return nullptr;
    }
}

void InsertionHeadersPage::ReadInto(JobSettings& settings) const {
    settings.InsertHeader = chkInsertHeader->isChecked();
    settings.PlaceHeader = chkPlaceHeader->isChecked();
    settings.InsertMiddle = chkMiddle->isChecked();
    settings.InsertFooter = chkFooter->isChecked();
    settings.Header = memHeader->Bytes();
    settings.Middle = memMiddle->Bytes();
    settings.Footer = memFooter->Bytes();
}

}  // namespace pf
