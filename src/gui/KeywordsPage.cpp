#include "gui/KeywordsPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "gui/ByteTextWidgets.h"
#include "common/UserMessages.h"
#include "gui/FEditSyn.h"
#include "wordlists/IgnoreList.h"

namespace pf {

KeywordsPage::KeywordsPage(IgnoreList& list, UserMessages& messages, QWidget* parent)
    : QWidget(parent), list_(list), messages_(messages) {
    setObjectName(QStringLiteral("KeywordsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* keywordRow = new QHBoxLayout;
    edtIKeyword = new ByteLineEdit(this);
    edtIKeyword->setObjectName(QStringLiteral("edtIKeyword"));
    edtIKeyword->setAccessibleName(QStringLiteral("Keyword"));
    auto* keywordLabel = new QLabel(QStringLiteral("Keyword:"), this);
    keywordLabel->setBuddy(edtIKeyword);
    btnAdd = NewNamedButton("Add", "btnAdd", this);
    keywordRow->addWidget(keywordLabel);
    keywordRow->addWidget(edtIKeyword, 1);
    keywordRow->addWidget(btnAdd);
    layout->addLayout(keywordRow);

    model_ = new SortedCheckListModel(list_.Keywords(), this);
    lbxIgnore = NewCheckListView(*model_, "lbxIgnore", QStringLiteral("Keywords"), this);
    auto* listLabel = new QLabel(QStringLiteral("Keywords"), this);
    listLabel->setBuddy(lbxIgnore);
    layout->addWidget(listLabel);
    layout->addWidget(lbxIgnore, 1);
    binding_ = new CheckListBinding(*lbxIgnore, *model_);

    auto* buttonRow = new QHBoxLayout;
    btnISelAll = NewNamedButton("Select All", "btnISelAll", this);
    btnIUnSelAll = NewNamedButton("Unselect All", "btnIUnSelAll", this);
    btnIRemove = NewNamedButton("Remove Selected Keywords", "btnIRemove", this);
    buttonRow->addWidget(btnISelAll);
    buttonRow->addWidget(btnIUnSelAll);
    buttonRow->addStretch(1);
    buttonRow->addWidget(btnIRemove);
    layout->addLayout(buttonRow);

    connect(btnAdd, &QPushButton::clicked, this, [this] { AddIgnoredKeyword(); });
    connect(edtIKeyword, &QLineEdit::returnPressed, this, [this] { AddIgnoredKeyword(); });
    connect(btnIRemove, &QPushButton::clicked, this, [this] { btnIRemoveClick(); });
    connect(btnISelAll, &QPushButton::clicked, this, [this] { btnISelAllClick(); });
    connect(btnIUnSelAll, &QPushButton::clicked, this, [this] { btnIUnSelAllClick(); });

    ShowKeywords();
}

void KeywordsPage::ShowKeywords() {
    binding_->Reload();
}

void KeywordsPage::AddIgnoredKeyword() {
    try {
        list_.AddIgnoredKeyword(edtIKeyword->Bytes());
    } catch (const std::exception& error) {
        binding_->Reload();  // the keyword is listed even when the file could not be written
        messages_.Error(error.what());
        return;
    }
    binding_->Reload();
}

void KeywordsPage::btnIRemoveClick() {
    try {
        list_.RemoveCheckedKeywords();
    } catch (const std::exception& error) {
        binding_->Reload();
        messages_.Error(error.what());
        return;
    }
    binding_->Reload();
}

void KeywordsPage::btnISelAllClick() {
    list_.Keywords().SetAllChecked(true);
    model_->ChecksChanged();
}

void KeywordsPage::btnIUnSelAllClick() {
    list_.Keywords().SetAllChecked(false);
    model_->ChecksChanged();
}

}  // namespace pf
