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
    inputFolderEdit_ = Named(new ByteLineEdit(this), "edtInputFolder");
    browseInputButton_ = Named(new QPushButton(QStringLiteral("B&rowse"), this), "btnInput");
    outputFolderEdit_ = Named(new ByteLineEdit(this), "edtOutputFolder");
    browseOutputButton_ = Named(new QPushButton(QStringLiteral("Br&owse"), this), "btnOutput");
    browseInputButton_->setAccessibleName(QStringLiteral("Browse for the input folder"));
    browseOutputButton_->setAccessibleName(QStringLiteral("Browse for the output folder"));
    folders->addWidget(LabelFor("Input Folder:", inputFolderEdit_, this), 0, 0);
    folders->addWidget(inputFolderEdit_, 0, 1);
    folders->addWidget(browseInputButton_, 0, 2);
    folders->addWidget(LabelFor("Output Folder:", outputFolderEdit_, this), 1, 0);
    folders->addWidget(outputFolderEdit_, 1, 1);
    folders->addWidget(browseOutputButton_, 1, 2);
    layout->addLayout(folders);

    auto* lower = new QHBoxLayout;
    auto* listColumn = new QVBoxLayout;
    articleModel_ = new SourceArticleModel(this);
    articleList_ = Named(new QTreeView(this), "lvwItems");
    articleList_->setModel(articleModel_);
    articleList_->setRootIsDecorated(false);
    articleList_->setUniformRowHeights(true);
    articleList_->setItemsExpandable(false);
    articleList_->setSortingEnabled(false);
    articleList_->setAllColumnsShowFocus(true);
    articleList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The full path takes the width the first two columns leave.
    articleList_->header()->setStretchLastSection(true);
    articleList_->setColumnWidth(SourceArticleModel::kFileName, 140);
    articleList_->setColumnWidth(SourceArticleModel::kFirstLine, 180);
    articleList_->setColumnWidth(SourceArticleModel::kFullPath, 150);
    listColumn->addWidget(
        LabelFor("Select Articles (checked will be processed)", articleList_, this));
    listColumn->addWidget(articleList_, 1);
    auto* listButtons = new QHBoxLayout;
    selectAllButton_ = Named(new QPushButton(QStringLiteral("Selec&t All"), this), "bsSkinButton3");
    unselectAllButton_ =
        Named(new QPushButton(QStringLiteral("&Unselect All"), this), "bsSkinButton4");
    listButtons->addWidget(selectAllButton_);
    listButtons->addWidget(unselectAllButton_);
    listButtons->addStretch(1);
    listColumn->addLayout(listButtons);
    lower->addLayout(listColumn, 1);

    auto* actions = new QGroupBox(QStringLiteral("Actions"), this);
    auto* actionsLayout = new QVBoxLayout(actions);
    swapBox_ = Named(new QCheckBox(QStringLiteral("S&wap Articles"), actions), "chkSwap");
    synonymBox_ = Named(new QCheckBox(QStringLiteral("Replace S&ynonyms"), actions), "chkSynonym");
    insertBox_ = Named(new QCheckBox(QStringLiteral("&Insert Custom Text"), actions), "chkInsert");
    actionsLayout->addWidget(swapBox_);
    actionsLayout->addWidget(synonymBox_);
    actionsLayout->addWidget(insertBox_);
    actionsLayout->addStretch(1);
    lower->addWidget(actions);
    layout->addLayout(lower, 1);

    connect(browseInputButton_, &QPushButton::clicked, this,
            &WelcomeActionsPage::browseInputClicked);
    connect(browseOutputButton_, &QPushButton::clicked, this,
            &WelcomeActionsPage::browseOutputClicked);
    connect(inputFolderEdit_, &QLineEdit::editingFinished, this,
            &WelcomeActionsPage::inputFolderLeft);
    connect(selectAllButton_, &QPushButton::clicked, this,
            [this] { articleModel_->SetAllChecked(true); });
    connect(unselectAllButton_, &QPushButton::clicked, this,
            [this] { articleModel_->SetAllChecked(false); });
    for (const auto which :
         {SettingsCheckBox::Swap, SettingsCheckBox::Synonym, SettingsCheckBox::Insert}) {
        connect(ActionBox(which), &QCheckBox::clicked, this,
                [this, which] { ActionBoxClicked(which); });
    }
}

WizardActions WelcomeActionsPage::Actions() const {
    // The values are positional: swap, synonym, insert. Reordering the members of WizardActions
    // would silently mix up the actions.
    return {swapBox_->isChecked(), synonymBox_->isChecked(), insertBox_->isChecked()};
}

QCheckBox* WelcomeActionsPage::ActionBox(SettingsCheckBox which) const {
    switch (which) {
        case SettingsCheckBox::Swap:
            return swapBox_;
        case SettingsCheckBox::Synonym:
            return synonymBox_;
        case SettingsCheckBox::Insert:
            return insertBox_;
        default:
            // SettingsCheckBox has values for boxes that are not on this page, so a caller with an
            // arbitrary value must check for null.
            return nullptr;
    }
}

// Public so that the reaction can be run without a real click. It neither reads nor changes the
// box; Swap emits false, any other value true.
void WelcomeActionsPage::ActionBoxClicked(SettingsCheckBox which) {
    // The Swap box's note comes without the "NOTE: " the other two boxes put before it.
    emit actionNoteWanted(which != SettingsCheckBox::Swap);
}

// Overwrites these five settings and leaves the rest of the structure as it was. The folders go in
// as the edit's bytes, not as a QString, and the checked articles are not part of it.
void WelcomeActionsPage::ReadInto(JobSettings& settings) const {
    settings.InputFolder = inputFolderEdit_->Bytes();
    settings.OutputFolder = outputFolderEdit_->Bytes();
    settings.Swap = swapBox_->isChecked();
    settings.Synonym = synonymBox_->isChecked();
    settings.Insert = insertBox_->isChecked();
}

}  // namespace pf
