#pragma once

// The keywords-to-ignore page: words the synonym replacement never touches. Every change is
// written to ignorekwds.dat at once; a failed write is shown and the change kept.

#include <QWidget>

class QListView;
class QPushButton;

namespace pf {

class ByteLineEdit;
class CheckListBinding;
class IgnoreList;
class SortedCheckListModel;
class UserMessages;

class KeywordsPage : public QWidget {
public:
    KeywordsPage(IgnoreList& list, UserMessages& messages, QWidget* parent = nullptr);

    // Shows the list's keywords (after its start-up load).
    void ShowKeywords();

private:
    // btnAddClick and the Enter key of edtIKeyword.
    void AddIgnoredKeyword();
    void btnIRemoveClick();
    void btnISelAllClick();
    void btnIUnSelAllClick();

    IgnoreList& list_;
    UserMessages& messages_;
    SortedCheckListModel* model_ = nullptr;
    CheckListBinding* binding_ = nullptr;

    ByteLineEdit* edtIKeyword = nullptr;
    QPushButton* btnAdd = nullptr;
    QListView* lbxIgnore = nullptr;
    QPushButton* btnISelAll = nullptr;
    QPushButton* btnIUnSelAll = nullptr;
    QPushButton* btnIRemove = nullptr;
};

}  // namespace pf
