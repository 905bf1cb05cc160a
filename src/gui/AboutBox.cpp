/*
 * Lays out the dialog by hand, in pixels, with no layout manager. The constructor makes every
 * widget first, then lets ShowInfo fill in the texts and fit the three labels to them, and last
 * centres the box on the primary screen. All the widgets are children of the dialog or of its
 * panel, so Qt deletes them with it.
 */
#include "gui/AboutBox.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "common/Version.h"
#include "gui/QtText.h"

namespace pf {

namespace {

// The fixed positions below must stay inside this size: the panel ends at 8 + 348 = 356 across,
// the button at 171 + 21 = 192 down.
constexpr int kClientWidth = 368;
constexpr int kClientHeight = 211;

// The label gets a place but no size here; ShowInfo sizes it once it has its text.
QLabel* PlainLabel(const char* name, int left, int top, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    // Publisher texts are shown as they stand, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    return label;
}

}  // namespace

AboutBox::AboutBox(const BrandingInfo& info, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);
    // A fixed dialog frame with a title but no title-bar buttons: Ok is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kClientWidth, kClientHeight);

    productName_ = PlainLabel("lblProductName", 9, 7, this);
    QFont bold = productName_->font();
    bold.setBold(true);
    productName_->setFont(bold);
    productVersion_ = PlainLabel("lblProductVersion", 9, 32, this);
    copyright_ = PlainLabel("lblCopyright1", 9, 58, this);

    auto* aboutPanel = new QFrame(this);
    aboutPanel->setObjectName(QStringLiteral("bsSkinPanel1"));
    aboutPanel->setFrameShape(QFrame::NoFrame);
    aboutPanel->setGeometry(8, 88, 348, 71);

    aboutText_ = new QPlainTextEdit(aboutPanel);
    aboutText_->setObjectName(QStringLiteral("memAbout"));
    aboutText_->setAccessibleName(QStringLiteral("About"));
    aboutText_->setReadOnly(true);
    aboutText_->setFrameShape(QFrame::NoFrame);
    aboutText_->setGeometry(0, 0, 348, 71);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(14);
    aboutText_->setFont(arial);
    QPalette palette = aboutText_->palette();
    palette.setColor(QPalette::Text, Qt::black);
    aboutText_->setPalette(palette);
    // The bar shows even for a short text, so the lines wrap at the same width whatever the
    // length.
    aboutText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    aboutText_->verticalScrollBar()->setObjectName(QStringLiteral("bsSkinScrollBar1"));
    aboutText_->verticalScrollBar()->setFixedWidth(19);

    okButton_ = new QPushButton(QStringLiteral("&Ok"), this);
    okButton_->setObjectName(QStringLiteral("editAbout"));
    okButton_->setGeometry(129, 171, 87, 21);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, [this] { onOkClicked(); });

    ShowInfo(info);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void AboutBox::ShowInfo(const BrandingInfo& info) {
    setWindowTitle(QStringLiteral("About ") + BytesToDisplay(info.ApplicationName) +
                   QStringLiteral("..."));
    productName_->setText(BytesToDisplay(info.ApplicationName));
    productVersion_->setText(QStringLiteral("Product Version: ") +
                             QString::fromUtf8(kCurrentVersion));
    copyright_->setText(QStringLiteral("Copyright (c) ") + BytesToDisplay(info.CopyrightYears) +
                        QLatin1Char(' ') + BytesToDisplay(info.CopyrightCompany));
    aboutText_->setPlainText(MultiLineBytesToDisplay(info.AboutText));
    // Runs after the texts are set, as adjustSize measures them. The maximum then narrows a label
    // that is too wide: at x = 9 it may take 368 - 18 = 350 pixels, which leaves the same margin
    // on the right.
    for (QLabel* label : {productName_, productVersion_, copyright_}) {
        label->adjustSize();
        label->setMaximumWidth(kClientWidth - 2 * label->x());
    }
}

void AboutBox::onOkClicked() {
    // Ends the modal run with the result Accepted; it does not delete the box, which stays with
    // whoever made it.
    accept();
}

}  // namespace pf
