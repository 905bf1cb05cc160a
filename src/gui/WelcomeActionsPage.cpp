#include "gui/WelcomeActionsPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "engine/JobSettings.h"
#include "gui/ByteTextWidgets.h"
#include "gui/PageWidgets.h"
#include "gui/SourceArticleModel.h"

namespace pf {

WelcomeActionsPage::WelcomeActionsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stsWelcomeActions"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BoldLabel("Welcome! In a few steps you'll generate unique articles.", this));
    layout->addWidget(
        BoldLabel("Select your source articles and the actions to do with them.", this));
    auto* hint = new QLabel(
        Q("Select the folder that contains your articles. Please use only files with the "
          "extension '.txt'. All other files will not be recognized. Also, do not insert any "
          "html codes inside your text files."),
        this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* folders = new QGridLayout;
    // Created in reading order, which is the Tab order: each field, then its Browse.
    edtInputFolder = Named(new ByteLineEdit(this), "edtInputFolder");
    btnInput = Named(new QPushButton(QStringLiteral("Browse"), this), "btnInput");
    edtOutputFolder = Named(new ByteLineEdit(this), "edtOutputFolder");
    btnOutput = Named(new QPushButton(QStringLiteral("Browse"), this), "btnOutput");
    btnInput->setAccessibleName(QStringLiteral("Browse for the input folder"));
    btnOutput->setAccessibleName(QStringLiteral("Browse for the output folder"));
    folders->addWidget(LabelFor("Input Folder:", edtInputFolder, this), 0, 0);
    folders->addWidget(edtInputFolder, 0, 1);
    folders->addWidget(btnInput, 0, 2);
    folders->addWidget(LabelFor("Output Folder:", edtOutputFolder, this), 1, 0);
    folders->addWidget(edtOutputFolder, 1, 1);
    folders->addWidget(btnOutput, 1, 2);
    layout->addLayout(folders);

    auto* lower = new QHBoxLayout;
    auto* listColumn = new QVBoxLayout;
    articleModel_ = new SourceArticleModel(this);
    lvwItems = Named(new QTreeView(this), "lvwItems");
    lvwItems->setModel(articleModel_);
    lvwItems->setRootIsDecorated(false);
    lvwItems->setUniformRowHeights(true);
    lvwItems->setItemsExpandable(false);
    lvwItems->setSortingEnabled(false);
    lvwItems->setAllColumnsShowFocus(true);
    lvwItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The full path takes the width the first two columns leave.
    lvwItems->header()->setStretchLastSection(true);
    lvwItems->setColumnWidth(SourceArticleModel::kFileName, 140);
    lvwItems->setColumnWidth(SourceArticleModel::kFirstLine, 180);
    lvwItems->setColumnWidth(SourceArticleModel::kFullPath, 150);
    listColumn->addWidget(LabelFor("Select Articles (checked will be processed)", lvwItems, this));
    listColumn->addWidget(lvwItems, 1);
    auto* listButtons = new QHBoxLayout;
    bsSkinButton3 = Named(new QPushButton(QStringLiteral("Select All"), this), "bsSkinButton3");
    bsSkinButton4 = Named(new QPushButton(QStringLiteral("Unselect All"), this), "bsSkinButton4");
    listButtons->addWidget(bsSkinButton3);
    listButtons->addWidget(bsSkinButton4);
    listButtons->addStretch(1);
    listColumn->addLayout(listButtons);
    lower->addLayout(listColumn, 1);

    auto* actions = new QGroupBox(QStringLiteral("Actions"), this);
    auto* actionsLayout = new QVBoxLayout(actions);
    chkSwap = Named(new QCheckBox(QStringLiteral("Swap Articles"), actions), "chkSwap");
    chkSynonym = Named(new QCheckBox(QStringLiteral("Replace Synonyms"), actions), "chkSynonym");
    chkInsert = Named(new QCheckBox(QStringLiteral("Insert Custom Text"), actions), "chkInsert");
    actionsLayout->addWidget(chkSwap);
    actionsLayout->addWidget(chkSynonym);
    actionsLayout->addWidget(chkInsert);
    actionsLayout->addStretch(1);
    lower->addWidget(actions);
    layout->addLayout(lower, 1);

    connect(btnInput, &QPushButton::clicked, this, &WelcomeActionsPage::browseInputClicked);
    connect(btnOutput, &QPushButton::clicked, this, &WelcomeActionsPage::browseOutputClicked);
    connect(bsSkinButton3, &QPushButton::clicked, this,
            [this] { articleModel_->SetAllChecked(true); });
    connect(bsSkinButton4, &QPushButton::clicked, this,
            [this] { articleModel_->SetAllChecked(false); });
    for (const auto which :
         {SettingsCheckBox::Swap, SettingsCheckBox::Synonym, SettingsCheckBox::Insert}) {
        connect(ActionBox(which), &QCheckBox::clicked, this,
                [this, which] { ActionBoxClicked(which); });
    }
}

WizardActions WelcomeActionsPage::Actions() const {
    return {chkSwap->isChecked(), chkSynonym->isChecked(), chkInsert->isChecked()};
}

QCheckBox* WelcomeActionsPage::ActionBox(SettingsCheckBox which) const {
    switch (which) {
        case SettingsCheckBox::Swap:
            return chkSwap;
        case SettingsCheckBox::Synonym:
            return chkSynonym;
        case SettingsCheckBox::Insert:
            return chkInsert;
        default:
            return nullptr;
    }
}

void WelcomeActionsPage::ActionBoxClicked(SettingsCheckBox which) {
    // The Swap box's note comes without the "NOTE: " the other two boxes put before it.
    emit actionNoteWanted(which != SettingsCheckBox::Swap);
}

void WelcomeActionsPage::ReadInto(JobSettings& settings) const {
    settings.InputFolder = edtInputFolder->Bytes();
    settings.OutputFolder = edtOutputFolder->Bytes();
    settings.Swap = chkSwap->isChecked();
    settings.Synonym = chkSynonym->isChecked();
    settings.Insert = chkInsert->isChecked();
}

}  // namespace pf
