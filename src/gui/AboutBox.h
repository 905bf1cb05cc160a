#pragma once

// The About box: the publisher's product name, the program's version, the copyright line and
// the About text, as the branding file gives them.

#include <QDialog>

#include "branding/BrandingInfo.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pf {

class AboutBox : public QDialog {
public:
    explicit AboutBox(const BrandingInfo& info, QWidget* parent = nullptr);

private:
    void ShowInfo(const BrandingInfo& info);
    void onOkClicked();

    QLabel* productName_ = nullptr;
    QLabel* productVersion_ = nullptr;
    QLabel* copyright_ = nullptr;
    QPlainTextEdit* aboutText_ = nullptr;
    QPushButton* okButton_ = nullptr;
};

}  // namespace pf
