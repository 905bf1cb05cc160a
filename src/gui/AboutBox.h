#pragma once

// The About box: the publisher's product name, the program's version, the copyright line and
// the About text, as the branding file gives them.

#include <QDialog>

#include "branding/BrandingInfo.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pf {

class TfrmAbout : public QDialog {
public:
    explicit TfrmAbout(const BrandingInfo& info, QWidget* parent = nullptr);

private:
    void FormCreate(const BrandingInfo& info);
    void editAboutClick();

    QLabel* lblProductName = nullptr;
    QLabel* lblProductVersion = nullptr;
    QLabel* lblCopyright1 = nullptr;
    QPlainTextEdit* memAbout = nullptr;
    QPushButton* editAbout = nullptr;
};

}  // namespace pf
