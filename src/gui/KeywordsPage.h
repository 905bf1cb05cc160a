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
    // The Add button and the Enter key of the keyword field.
    void AddIgnoredKeyword();
    void onRemoveClicked();
    void onSelectAllClicked();
    void onUnselectAllClicked();

    IgnoreList& list_;
    UserMessages& messages_;
    SortedCheckListModel* model_ = nullptr;
    CheckListBinding* binding_ = nullptr;

    ByteLineEdit* keywordEdit_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QListView* keywordList_ = nullptr;
    QPushButton* selectAllButton_ = nullptr;
    QPushButton* unselectAllButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
};

}  // namespace pf
