#pragma once

// The synonym manager page: the current synonym list file and its groups. Every change of the
// groups is written to the file at once; a failed write is shown and the change kept.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gui/WorkThread.h"
#include "wordlists/ThesaurusImport.h"

class QListView;
class QProgressBar;
class QPushButton;

namespace pf {

class ByteLineEdit;
class CheckListBinding;
class FileDialogs;
class ModalRunner;
class SortedCheckListModel;
class SynonymList;
class UserMessages;

class SynonymManagerPage : public QWidget {
    Q_OBJECT
public:
    SynonymManagerPage(SynonymList& list, UserMessages& messages, FileDialogs& dialogs,
                       ModalRunner& modal, QWidget* parent = nullptr);
    // An import under way is abandoned (it writes nothing) and its thread waited for.
    ~SynonymManagerPage() override;

    // Shows the list's current path and groups (after its start-up load).
    void ShowCurrentList();

    // Makes another file the current list, as Browse does: the list field shows path, the
    // list switches and the groups show. Throws what the switch throws (FileError), with the
    // page showing the list's state.
    void SwitchSynonymList(const std::string& path);

    // The same with the file read and sorted beside the window (a list of 400,000 groups
    // takes a quarter of a second): the field shows path at once, the controls that change the
    // list are off meanwhile, and done runs on the GUI thread once the groups show, with the
    // error that ended the switch, if any (the current list then stays in force).
    using SwitchDone = std::function<void(const std::optional<std::string>& error)>;
    void SwitchSynonymListBeside(const std::string& path, SwitchDone done);
    bool Switching() const { return switching_; }

    // The synonym list field: the settings files store and restore its text.
    ByteLineEdit& SynonymListEdit() { return *synonymListEdit_; }

    bool Importing() const { return importing_; }
    // Why the list may not be switched now (a settings load would), or nullopt.
    std::optional<std::string> SwitchRefusal() const;

signals:
    // A thesaurus import has ended and what it had to say has been said.
    void importEnded();

private:
    void onBrowseClicked();
    void onNewGroupClicked();
    void onEditGroupClicked();
    void onRemoveClicked();
    void onSelectAllClicked();
    void onUnselectAllClicked();
    void onImportThesaurusClicked();
    // Back on the GUI thread with the groups counted: asks whether to add them, and writes
    // the list beside the window when the user agrees.
    void onImportPrepared(const std::filesystem::path& thesaurus,
                          std::shared_ptr<PreparedThesaurusImport> prepared,
                          const std::string& failure);
    void onImportEnded(const std::optional<ThesaurusImportResult>& result,
                       const std::string& failure);
    // The controls that change the list, off while an import writes it.
    void SetEditingEnabled(bool enabled);

    // A group typed in the editor as the list's file stores it (its code page).
    std::string GroupForList(const std::string& typed) const;
    // SaveSynonymList, with a failure shown to the user.
    void SaveAndReport();
    // Runs body and shows a file error it throws.
    template <typename Body>
    void ReportingErrors(Body body);

    SynonymList& list_;
    UserMessages& messages_;
    FileDialogs& dialogs_;
    ModalRunner& modal_;
    SortedCheckListModel* model_ = nullptr;
    CheckListBinding* binding_ = nullptr;

    ByteLineEdit* synonymListEdit_ = nullptr;
    QPushButton* browseButton_ = nullptr;
    QListView* groupList_ = nullptr;
    QPushButton* selectAllButton_ = nullptr;
    QPushButton* unselectAllButton_ = nullptr;
    QPushButton* newGroupButton_ = nullptr;
    QPushButton* editGroupButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QProgressBar* importProgress_ = nullptr;
    WorkThread* importThread_ = nullptr;
    bool importing_ = false;
    WorkThread* switchThread_ = nullptr;
    bool switching_ = false;
};

}  // namespace pf
