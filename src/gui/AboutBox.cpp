#include "gui/FAbout.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "gui/QtText.h"
#include "common/Version.h"

namespace pf {

namespace {

constexpr int kClientWidth = 368;
constexpr int kClientHeight = 211;

QLabel* PlainLabel(const char* name, int left, int top, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    // Publisher texts are shown as they stand, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    return label;
}

}  // namespace

TfrmAbout::TfrmAbout(const BrandingInfo& info, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);
    // A fixed dialog frame with a title but no title-bar buttons: Ok is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kClientWidth, kClientHeight);

    lblProductName = PlainLabel("lblProductName", 9, 7, this);
    QFont bold = lblProductName->font();
    bold.setBold(true);
    lblProductName->setFont(bold);
    lblProductVersion = PlainLabel("lblProductVersion", 9, 32, this);
    lblCopyright1 = PlainLabel("lblCopyright1", 9, 58, this);

    auto* bsSkinPanel1 = new QFrame(this);
    bsSkinPanel1->setObjectName(QStringLiteral("bsSkinPanel1"));
    bsSkinPanel1->setFrameShape(QFrame::NoFrame);
    bsSkinPanel1->setGeometry(8, 88, 348, 71);

    memAbout = new QPlainTextEdit(bsSkinPanel1);
    memAbout->setObjectName(QStringLiteral("memAbout"));
    memAbout->setAccessibleName(QStringLiteral("About"));
    memAbout->setReadOnly(true);
    memAbout->setFrameShape(QFrame::NoFrame);
    memAbout->setGeometry(0, 0, 348, 71);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(14);
    memAbout->setFont(arial);
    QPalette palette = memAbout->palette();
    palette.setColor(QPalette::Text, Qt::black);
    memAbout->setPalette(palette);
    memAbout->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memAbout->verticalScrollBar()->setObjectName(QStringLiteral("bsSkinScrollBar1"));
    memAbout->verticalScrollBar()->setFixedWidth(19);

    editAbout = new QPushButton(QStringLiteral("Ok"), this);
    editAbout->setObjectName(QStringLiteral("editAbout"));
    editAbout->setGeometry(129, 171, 87, 21);
    editAbout->setDefault(true);
    connect(editAbout, &QPushButton::clicked, this, [this] { editAboutClick(); });

    FormCreate(info);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfrmAbout::FormCreate(const BrandingInfo& info) {
    setWindowTitle(QStringLiteral("About ") + BytesToDisplay(info.ApplicationName) +
                   QStringLiteral("..."));
    lblProductName->setText(BytesToDisplay(info.ApplicationName));
    lblProductVersion->setText(QStringLiteral("Product Version: ") +
                               QString::fromUtf8(kCurrentVersion));
    lblCopyright1->setText(QStringLiteral("Copyright (c) ") + BytesToDisplay(info.CopyrightYears) +
                           QLatin1Char(' ') + BytesToDisplay(info.CopyrightCompany));
    memAbout->setPlainText(MultiLineBytesToDisplay(info.AboutText));
    for (QLabel* label : {lblProductName, lblProductVersion, lblCopyright1}) {
        label->adjustSize();
        label->setMaximumWidth(kClientWidth - 2 * label->x());
    }
}

void TfrmAbout::editAboutClick() {
    accept();
}

}  // namespace pf
