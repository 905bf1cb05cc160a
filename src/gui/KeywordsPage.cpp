#include "gui/KeywordsPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "common/UserMessages.h"
#include "gui/ByteTextWidgets.h"
#include "gui/GroupEditor.h"
#include "wordlists/IgnoreList.h"

namespace pf {

KeywordsPage::KeywordsPage(IgnoreList& list, UserMessages& messages, QWidget* parent)
    : QWidget(parent), list_(list), messages_(messages) {
    setObjectName(QStringLiteral("KeywordsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* keywordRow = new QHBoxLayout;
    keywordEdit_ = new ByteLineEdit(this);
    keywordEdit_->setObjectName(QStringLiteral("edtIKeyword"));
    keywordEdit_->setAccessibleName(QStringLiteral("Keyword"));
    auto* keywordLabel = new QLabel(QStringLiteral("Keyword:"), this);
    keywordLabel->setBuddy(keywordEdit_);
    addButton_ = NewNamedButton("A&dd", "btnAdd", this);
    keywordRow->addWidget(keywordLabel);
    keywordRow->addWidget(keywordEdit_, 1);
    keywordRow->addWidget(addButton_);
    layout->addLayout(keywordRow);

    model_ = new SortedCheckListModel(list_.Keywords(), this);
    keywordList_ = NewCheckListView(*model_, "lbxIgnore", QStringLiteral("Keywords"), this);
    auto* listLabel = new QLabel(QStringLiteral("Keywords"), this);
    listLabel->setBuddy(keywordList_);
    layout->addWidget(listLabel);
    layout->addWidget(keywordList_, 1);
    binding_ = new CheckListBinding(*keywordList_, *model_);

    auto* buttonRow = new QHBoxLayout;
    selectAllButton_ = NewNamedButton("Selec&t All", "btnISelAll", this);
    unselectAllButton_ = NewNamedButton("&Unselect All", "btnIUnSelAll", this);
    removeButton_ = NewNamedButton("&Remove Selected Keywords", "btnIRemove", this);
    buttonRow->addWidget(selectAllButton_);
    buttonRow->addWidget(unselectAllButton_);
    buttonRow->addStretch(1);
    buttonRow->addWidget(removeButton_);
    layout->addLayout(buttonRow);

    connect(addButton_, &QPushButton::clicked, this, [this] { AddIgnoredKeyword(); });
    connect(keywordEdit_, &QLineEdit::returnPressed, this, [this] { AddIgnoredKeyword(); });
    connect(removeButton_, &QPushButton::clicked, this, [this] { onRemoveClicked(); });
    connect(selectAllButton_, &QPushButton::clicked, this, [this] { onSelectAllClicked(); });
    connect(unselectAllButton_, &QPushButton::clicked, this, [this] { onUnselectAllClicked(); });

    ShowKeywords();
}

// Called by the constructor and again once the start-up load has filled the list, since the view
// does not follow the list by itself.
void KeywordsPage::ShowKeywords() {
    binding_->Reload();
}

// The field keeps its text afterwards, whether or not the keyword could be added.
void KeywordsPage::AddIgnoredKeyword() {
    try {
        list_.AddIgnoredKeyword(keywordEdit_->Bytes());
    } catch (const std::exception& error) {
        binding_->Reload();  // the keyword is listed even when the file could not be written
        messages_.Error(error.what());
        return;
    }
    binding_->Reload();
}

void KeywordsPage::onRemoveClicked() {
    try {
        list_.RemoveCheckedKeywords();
    } catch (const std::exception& error) {
        // Reload before the message, so that the list behind the message box already shows what
        // the removal has changed.
        binding_->Reload();
        messages_.Error(error.what());
        return;
    }
    binding_->Reload();
}

void KeywordsPage::onSelectAllClicked() {
    list_.Keywords().SetAllChecked(true);
    // The rows stay the same here, so the model only has to announce new check marks.
    model_->ChecksChanged();
}

void KeywordsPage::onUnselectAllClicked() {
    list_.Keywords().SetAllChecked(false);
    model_->ChecksChanged();
}

}  // namespace pf
