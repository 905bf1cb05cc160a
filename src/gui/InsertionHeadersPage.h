#pragma once

// The header, middle and footer page: each text is inserted only while its box is checked,
// and its memo is enabled only then.

#include <QWidget>

#include "config/SettingsTarget.h"

class QCheckBox;

namespace pf {

class ByteMemo;
struct JobSettings;

class InsertionHeadersPage : public QWidget {
    Q_OBJECT
public:
    explicit InsertionHeadersPage(QWidget* parent = nullptr);

    // InsertHeader, PlaceHeader, InsertMiddle or InsertFooter; nullptr for the others.
    QCheckBox* Box(SettingsCheckBox which) const;
    // Runs the reaction a click on that box has.
    void BoxClicked(SettingsCheckBox which);
    // Header, Middle or Footer; nullptr for the others.
    ByteMemo* Memo(SettingsText which) const;
    void ReadInto(JobSettings& settings) const;

private:
    void onInsertHeaderClicked();

    QCheckBox* insertHeaderBox_ = nullptr;
    QCheckBox* placeHeaderBox_ = nullptr;
    QCheckBox* middleBox_ = nullptr;
    QCheckBox* footerBox_ = nullptr;
    ByteMemo* headerMemo_ = nullptr;
    ByteMemo* middleMemo_ = nullptr;
    ByteMemo* footerMemo_ = nullptr;
};

}  // namespace pf
