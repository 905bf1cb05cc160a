#pragma once

// The group editor: a modal dialog that edits the words of one synonym group. It works on its
// own word list; the synonym manager page adds the result to the groups and saves them.
//
// Also the list-view adapter that the word-list editors share: a QListView shows a
// SortedCheckList through SortedCheckListModel, with one check box per item. Only the visible
// rows are ever asked for, so a list of 200,000 groups shows at once.

#include <QAbstractListModel>
#include <QDialog>
#include <optional>
#include <string>

#include "common/Encoding.h"
#include "wordlists/SortedCheckList.h"

class QLabel;
class QListView;
class QPushButton;

namespace pf {

class ByteLineEdit;

class SortedCheckListModel : public QAbstractListModel {
public:
    SortedCheckListModel(SortedCheckList& list, QObject* parent = nullptr);

    SortedCheckList& List() { return list_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Call after the list's items changed.
    void Reload();
    // Shows the items decoded in `encoding` from now on, instead of the one their bytes tell.
    void UseEncoding(TextEncoding encoding);
    // Call after check marks changed.
    void ChecksChanged();

private:
    SortedCheckList& list_;
    // The list's lines are shown decoded in the encoding of the whole list, as its file is
    // read, not line by line.
    TextEncoding encoding_;
    std::optional<TextEncoding> fixedEncoding_;
};

// Keeps a list view and its list's selected item in step: a click or a key in the view selects
// the item in the list; ShowSelection puts the list's selected item into the view.
class CheckListBinding : public QObject {
public:
    CheckListBinding(QListView& view, SortedCheckListModel& model);

    // Reloads the view from the list and shows the list's selected item.
    void Reload();
    void ShowSelection();

    // Called after the user made another item the selected one.
    void SetSelectionChangedHandler(std::function<void()> handler) {
        selectionChanged_ = std::move(handler);
    }

private:
    void CurrentChanged(const QModelIndex& current);

    QListView& view_;
    SortedCheckListModel& model_;
    bool showing_ = false;
    std::function<void()> selectionChanged_;
};

// Builds a check list view over model with the settings every word-list editor uses.
QListView* NewCheckListView(SortedCheckListModel& model, const char* objectName,
                            const QString& accessibleName, QWidget* parent);

// A push button with its caption and objectName. It never becomes a dialog's default button
// by taking the focus, so Enter in a text field does not press it.
QPushButton* NewNamedButton(const char* caption, const char* objectName, QWidget* parent);

class GroupEditor : public QDialog {
public:
    explicit GroupEditor(QWidget* parent = nullptr);

    // The encoding of the list the group belongs to (UTF-8 unless set). Typed words are stored
    // in it, so that they show as typed; a letter its code page has no place for is refused as
    // it is typed, with a note that names it, and the rest of the edit stays.
    void UseListEncoding(TextEncoding encoding);

    // Fills the word list with the words of a group line (blank members dropped).
    void LoadGroup(const std::string& line);

    // The group line built when Ok was pressed; read after the dialog has closed.
    const std::string& GroupText() const { return groupText_; }

    SortedCheckList& Words() { return words_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onWordEdited();
    void onAddClicked();
    void onUpdateWordClicked();
    void onWordSelected();
    void onRemoveClicked();
    void onOkClicked();
    void onCancelClicked();
    void onLettersRefused(const QString& letters, const QString& text);

    // The edit field's text as bytes in the list's encoding, without leading and trailing
    // blanks.
    std::string TypedWord() const;

    SortedCheckList words_;
    std::string groupText_;
    TextEncoding listEncoding_ = TextEncoding::Utf8;
    bool refusedInThisEdit_ = false;
    SortedCheckListModel* model_ = nullptr;
    CheckListBinding* binding_ = nullptr;

    ByteLineEdit* wordEdit_ = nullptr;
    QLabel* refusedNote_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* updateButton_ = nullptr;
    QListView* wordList_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace pf
