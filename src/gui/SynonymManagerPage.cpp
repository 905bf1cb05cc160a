/*
 * Lets the user edit, switch and enlarge the synonym list, with the list object as the one store
 * from which the view is reloaded when its groups change. Small edits run at once and are then
 * saved; reading another list beside the window and importing a thesaurus run on two worker
 * threads, which post their results back. switching_ and importing_ mark that work, and the
 * editing controls are turned off when it starts. An import goes from counting through the user's
 * consent to writing, and ends in onImportEnded.
 */
#include "gui/SynonymManagerPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>
#include <memory>

#include "common/TextFile.h"
#include "common/UserMessages.h"
#include "gui/ByteTextWidgets.h"
#include "gui/FileDialogs.h"
#include "gui/GroupEditor.h"
#include "gui/ModalRunner.h"
#include "lexicon/ThesaurusSenses.h"
#include "wordlists/SynonymList.h"
#include "wordlists/ThesaurusImport.h"
#include "wordlists/TypedText.h"

namespace pf {

namespace {

// The filter has two spaces after "Synonym", as the program has always shown it.
constexpr const char* kSynonymListFilter = "Synonym  List (*.syn)|*.syn";
constexpr const char* kThesaurusFilter = "Thesaurus (*.dat)|*.dat";

// Where Debian and most Linux systems install the LibreOffice thesauri.
constexpr const char* kSystemThesauri = "/usr/share/mythes/";

std::string ThesaurusStartFolder() {
    // With an error code, is_directory answers false for a folder that is missing or cannot be
    // looked up, instead of throwing.
    std::error_code error;
    return std::filesystem::is_directory(kSystemThesauri, error) ? kSystemThesauri : "";
}

}  // namespace

SynonymManagerPage::SynonymManagerPage(SynonymList& list, UserMessages& messages,
                                       FileDialogs& dialogs, ModalRunner& modal, QWidget* parent)
    : QWidget(parent), list_(list), messages_(messages), dialogs_(dialogs), modal_(modal) {
    setObjectName(QStringLiteral("SynonymManagerPage"));
    importThread_ = new WorkThread(this);
    switchThread_ = new WorkThread(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* pathRow = new QHBoxLayout;
    synonymListEdit_ = new ByteLineEdit(this);
    synonymListEdit_->setObjectName(QStringLiteral("edtSynonymList"));
    synonymListEdit_->setAccessibleName(QStringLiteral("Synonym List"));
    auto* pathLabel = new QLabel(QStringLiteral("Synonym List:"), this);
    pathLabel->setBuddy(synonymListEdit_);
    browseButton_ = NewNamedButton("B&rowse", "btnBrowseSynonym", this);
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(synonymListEdit_, 1);
    pathRow->addWidget(browseButton_);
    layout->addLayout(pathRow);

    model_ = new SortedCheckListModel(list_.Groups(), this);
    groupList_ = NewCheckListView(*model_, "lbxSynonyms", QStringLiteral("Synonyms Groups"), this);
    auto* groupsLabel = new QLabel(QStringLiteral("Synonyms Groups:"), this);
    groupsLabel->setBuddy(groupList_);
    layout->addWidget(groupsLabel);
    layout->addWidget(groupList_, 1);
    binding_ = new CheckListBinding(*groupList_, *model_);

    auto* buttonRow = new QHBoxLayout;
    selectAllButton_ = NewNamedButton("Selec&t All", "btnSelectAll", this);
    unselectAllButton_ = NewNamedButton("&Unselect All", "btnUnselectAll", this);
    newGroupButton_ = NewNamedButton("Add &Group", "btnNewGroup", this);
    editGroupButton_ = NewNamedButton("&Edit Group", "bsSkinButton2", this);
    removeButton_ = NewNamedButton("Remo&ve Selected Groups", "btnRemove", this);
    importButton_ = NewNamedButton("&Import Thesaurus...", "btnImportThesaurus", this);
    importProgress_ = new QProgressBar(this);
    importProgress_->setObjectName(QStringLiteral("prfImport"));
    importProgress_->setRange(0, 100);
    importProgress_->setVisible(false);
    buttonRow->addWidget(selectAllButton_);
    buttonRow->addWidget(unselectAllButton_);
    buttonRow->addWidget(importButton_);
    buttonRow->addWidget(importProgress_);
    buttonRow->addStretch(1);
    buttonRow->addWidget(newGroupButton_);
    buttonRow->addWidget(editGroupButton_);
    buttonRow->addWidget(removeButton_);
    layout->addLayout(buttonRow);

    connect(browseButton_, &QPushButton::clicked, this, [this] { onBrowseClicked(); });
    connect(newGroupButton_, &QPushButton::clicked, this, [this] { onNewGroupClicked(); });
    connect(editGroupButton_, &QPushButton::clicked, this, [this] { onEditGroupClicked(); });
    connect(removeButton_, &QPushButton::clicked, this, [this] { onRemoveClicked(); });
    connect(selectAllButton_, &QPushButton::clicked, this, [this] { onSelectAllClicked(); });
    connect(unselectAllButton_, &QPushButton::clicked, this, [this] { onUnselectAllClicked(); });
    connect(importButton_, &QPushButton::clicked, this, [this] { onImportThesaurusClicked(); });

    ShowCurrentList();
}

void SynonymManagerPage::ShowCurrentList() {
    synonymListEdit_->SetBytes(list_.SynonymListPath());
    binding_->Reload();
}

// Reads the list in the calling thread and leaves errors to the caller, unlike
// SwitchSynonymListBeside, which hands them to its callback.
void SynonymManagerPage::SwitchSynonymList(const std::string& path) {
    synonymListEdit_->SetBytes(path);
    try {
        list_.SwitchSynonymList(path);
    } catch (...) {
        // The list may have switched before recording its path failed: show what it holds.
        binding_->Reload();
        throw;
    }
    binding_->Reload();
}

// Splits the switch in two: the worker only prepares the new list, and the posted part adopts it,
// reloads the view and calls finish, so the list shown is replaced outside the worker's function.
// The caller learns the outcome through done, which may be empty; its argument is unset on
// success.
void SynonymManagerPage::SwitchSynonymListBeside(const std::string& path, SwitchDone done) {
    synonymListEdit_->SetBytes(path);
    SetEditingEnabled(false);
    switching_ = true;
    // The worker is joined and the flag cleared before done runs, so SwitchRefusal no longer names
    // this switch by then. Editing stays off if an import is still under way.
    auto finish = [this, done](std::optional<std::string> error) {
        switchThread_->Join();
        switching_ = false;
        SetEditingEnabled(!importing_);
        if (done) {
            done(error);
        }
    };
    const bool started = switchThread_->Start([this, path, finish](std::stop_token) {
        // Shared, because the posted part uses it after the worker's function has returned.
        auto prepared = std::make_shared<SynonymList::PreparedSwitch>();
        std::optional<std::string> error;
        try {
            *prepared = list_.PrepareSwitch(path);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        switchThread_->Post([this, prepared, error, finish]() mutable {
            // A failed preparation skips the adoption, but the view is reloaded in both cases.
            if (!error) {
                try {
                    list_.AdoptSwitch(std::move(*prepared));
                } catch (const std::exception& failure) {
                    error = failure.what();  // the list switched; recording its path failed
                }
            }
            binding_->Reload();
            finish(error);
        });
    });
    if (!started) {
        // Nothing was posted, so finish is called here, and done runs before this method returns.
        finish("The synonym list could not be read: the system has no thread to spare.");
    }
}

// Runs the body and shows a std::exception from it as an error message; the body's steps after the
// throw are left out. Exceptions of other types pass through.
template <typename Body>
void SynonymManagerPage::ReportingErrors(Body body) {
    try {
        body();
    } catch (const std::exception& error) {
        messages_.Error(error.what());
    }
}

// Turns the dialog's text into the form the current list stores. It can throw, so the callers run
// it inside ReportingErrors.
std::string SynonymManagerPage::GroupForList(const std::string& typed) const {
    return TypedTextForList(typed, list_.Groups(), list_.SynonymListPath());
}

void SynonymManagerPage::SaveAndReport() {
    ReportingErrors([this] { list_.SaveSynonymList(); });
}

void SynonymManagerPage::onBrowseClicked() {
    const auto chosen = dialogs_.OpenFile(this, kSynonymListFilter, synonymListEdit_->Bytes());
    if (!chosen) {
        return;
    }
    SwitchSynonymListBeside(*chosen, [this](const std::optional<std::string>& error) {
        if (error) {
            messages_.Error(*error);
        }
    });
}

void SynonymManagerPage::onNewGroupClicked() {
    {
        GroupEditor dialog(window());
        dialog.setWindowTitle(QStringLiteral("Add Group"));
        dialog.UseListEncoding(ListEncoding(list_.Groups()));
        if (modal_.Run(dialog) == QDialog::Accepted) {
            ReportingErrors([&] {
                auto& groups = list_.Groups();
                groups.SetSelectedIndex(groups.Add(GroupForList(dialog.GroupText())));
                binding_->Reload();
            });
        }
    }
    SaveAndReport();
}

void SynonymManagerPage::onEditGroupClicked() {
    auto& groups = list_.Groups();
    if (groups.SelectedIndex() < 0) {
        return;  // there is no group to fill the dialog with
    }
    {
        GroupEditor dialog(window());
        dialog.setWindowTitle(QStringLiteral("Edit Group"));
        dialog.UseListEncoding(ListEncoding(list_.Groups()));
        dialog.LoadGroup(groups.Item(groups.SelectedIndex()));
        // Checked again, as the selection may have changed while the dialog was open and Delete
        // below needs a valid index.
        if (modal_.Run(dialog) == QDialog::Accepted && groups.SelectedIndex() >= 0) {
            ReportingErrors([&] {
                // Encoded first: a group the list's code page cannot hold leaves the old one.
                std::string group = GroupForList(dialog.GroupText());
                groups.Delete(groups.SelectedIndex());
                // The edited group is added anew and may land at another index, so the selection
                // follows the one Add returns.
                groups.SetSelectedIndex(groups.Add(std::move(group)));
                binding_->Reload();
            });
        }
    }
    SaveAndReport();
}

void SynonymManagerPage::onRemoveClicked() {
    auto& groups = list_.Groups();
    // Deleting from the last index down keeps the remaining ones valid: with 2 and 5 checked,
    // deleting 2 first would move the group at 5 to 4.
    for (const int index : groups.CheckedFromLast()) {
        groups.Delete(index);
    }
    binding_->Reload();
    SaveAndReport();
}

void SynonymManagerPage::onSelectAllClicked() {
    list_.Groups().SetAllChecked(true);
    // Only the marks differ, so the model is told of those and the groups are not reloaded;
    // nothing is saved here.
    model_->ChecksChanged();
}

void SynonymManagerPage::onUnselectAllClicked() {
    list_.Groups().SetAllChecked(false);
    model_->ChecksChanged();
}

// Both workers use this page, so they must end before its members go. The stop request makes the
// import's progress callback throw at its next call, which ends the counting early. The writing
// stage and the switch do not look at their stop tokens, so the joins wait for them to finish.
SynonymManagerPage::~SynonymManagerPage() {
    importThread_->RequestStop();
    importThread_->Join();
    switchThread_->Join();
}

// Empty when a switch may start, otherwise the reason against it. A running switch is named before
// a running import.
std::optional<std::string> SynonymManagerPage::SwitchRefusal() const {
    if (switching_) {
        return "The synonym list is still being read.";
    }
    if (importing_) {
        // The import writes the list file and switches to it when done.
        return "A thesaurus is still being imported into the synonym list.";
    }
    return std::nullopt;
}

void SynonymManagerPage::SetEditingEnabled(bool enabled) {
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget* control :
         {static_cast<QWidget*>(synonymListEdit_), static_cast<QWidget*>(browseButton_),
          static_cast<QWidget*>(groupList_), static_cast<QWidget*>(selectAllButton_),
          static_cast<QWidget*>(unselectAllButton_), static_cast<QWidget*>(newGroupButton_),
          static_cast<QWidget*>(editGroupButton_), static_cast<QWidget*>(removeButton_),
          static_cast<QWidget*>(importButton_)}) {
        control->setEnabled(enabled);
    }
}

namespace {
// Thrown from the import's progress when the page goes: the import then writes nothing.
struct ImportAbandoned {};

// A count as the user's locale writes it ("101,409").
std::string Grouped(std::size_t count) {
    return QLocale().toString(static_cast<qulonglong>(count)).toStdString();
}
}  // namespace

// Starts the import's first stage, the counting, and leaves the rest to what the worker posts.
// Once importing_ is set, each way out leads to onImportEnded, which clears it, except when the
// page is being destroyed.
void SynonymManagerPage::onImportThesaurusClicked() {
    const auto chosen = dialogs_.OpenFile(this, kThesaurusFilter, ThesaurusStartFolder());
    if (!chosen) {
        return;
    }
    // The groups are counted beside the window (a few seconds for the largest thesaurus); until
    // the import is done or declined the controls that change the list are off, so no edit of
    // the list can cross the file it writes.
    SetEditingEnabled(false);
    importProgress_->setValue(0);
    importProgress_->setVisible(true);
    importing_ = true;
    ThesaurusImportRequest request;
    request.thesaurus = *chosen;
    request.list = list_.SynonymListPath();
    request.preferredSense = EnglishPreferredSense(request.thesaurus);
    const bool started = importThread_->Start([this, request](std::stop_token stop) mutable {
        int shown = 0;
        request.progress = [this, &stop, &shown](double done) {
            if (stop.stop_requested()) {
                throw ImportAbandoned{};
            }
            const int percent = static_cast<int>(done * 100);
            // Posts only when the whole percent changes: 0.372 posts 37, and 0.379 after it posts
            // nothing. However often the callback runs, a steady rise from 0 to 1 posts at most
            // 100 times.
            if (percent != shown) {
                shown = percent;
                importThread_->Post([this, percent] { importProgress_->setValue(percent); });
            }
        };
        std::shared_ptr<PreparedThesaurusImport> prepared;
        std::string failure;
        // ImportAbandoned is no std::exception, so without a handler of its own it would reach the
        // last one and be posted as a failure.
        try {
            prepared = std::make_shared<PreparedThesaurusImport>(PrepareThesaurusImport(request));
        } catch (const ImportAbandoned&) {
            return;  // the page is going: nothing to show
        } catch (const std::exception& error) {
            failure = error.what();
        } catch (...) {
            failure = "An unexpected error occurred.";
        }
        importThread_->Post([this, thesaurus = request.thesaurus, prepared, failure] {
            onImportPrepared(thesaurus, prepared, failure);
        });
    });
    if (!started) {
        onImportEnded(std::nullopt,
                      "The thesaurus could not be imported: the system has no thread to spare.");
    }
}

// The second stage: passes on a failed count, or asks the user and starts the writing. The worker
// is joined first because the same thread object is started again below.
void SynonymManagerPage::onImportPrepared(const std::filesystem::path& thesaurus,
                                          std::shared_ptr<PreparedThesaurusImport> prepared,
                                          const std::string& failure) {
    importThread_->Join();
    importProgress_->setVisible(false);  // the counting is done
    if (!failure.empty() || prepared == nullptr) {
        onImportEnded(std::nullopt, failure);
        return;
    }
    // Copied out now, since the writing worker moves *prepared away while the figures are still
    // needed for the final message.
    const ThesaurusImportResult result = prepared->result;
    if (result.added == 0) {
        messages_.Information(
            "The thesaurus adds no synonym groups to the list: " + Grouped(result.skipped) +
            " are skipped (their words are already in the list, or they do "
            "not fit it). The list is left as it was.");
        // No result and no failure text tell onImportEnded to close the import without a further
        // message.
        onImportEnded(std::nullopt, std::string());
        return;
    }
    // The groups join the list for good: it is the user's to say so, knowing how many.
    const std::string ask =
        "Add " + Grouped(result.added) + " synonym groups from " + thesaurus.filename().string() +
        " to the synonym list \"" + list_.SynonymListPath() + "\"? (" + Grouped(result.skipped) +
        " more skipped: their words are already in the list, or they do not fit it.) The groups "
        "cannot be taken out again all at once.";
    if (!messages_.Question(ask)) {
        onImportEnded(std::nullopt, std::string());
        return;
    }
    // The third stage: the file is written on the worker, which holds a share of prepared, so the
    // data lives on after this method returns.
    const bool started = importThread_->Start([this, prepared, result](std::stop_token) {
        std::string writeFailure;
        try {
            WritePreparedImport(std::move(*prepared));
        } catch (const std::exception& error) {
            writeFailure = error.what();
        }
        importThread_->Post([this, result, writeFailure] {
            importThread_->Join();
            onImportEnded(writeFailure.empty() ? std::optional(result) : std::nullopt,
                          writeFailure);
        });
    });
    if (!started) {
        onImportEnded(std::nullopt,
                      "The thesaurus could not be imported: the system has no thread to spare.");
    }
}

// The common end of an import, whether written, declined or failed. The flag is cleared and the
// controls come back before any message or signal, so SwitchRefusal no longer names the import
// when importEnded is sent.
void SynonymManagerPage::onImportEnded(const std::optional<ThesaurusImportResult>& result,
                                       const std::string& failure) {
    importThread_->Join();
    importing_ = false;
    // The bar goes before any message, so the message is the last word on the import.
    importProgress_->setVisible(false);
    SetEditingEnabled(true);
    if (!failure.empty()) {
        messages_.Error(failure);
    } else if (result) {
        ReportingErrors([&] {
            // The import wrote the file, not the list in memory, so the same path is read again to
            // show the new groups. If that throws, the error replaces the success message.
            SwitchSynonymList(list_.SynonymListPath());
            messages_.Information(
                "Imported " + std::to_string(result->added) + " synonym groups; " +
                std::to_string(result->skipped) +
                " skipped (their words were already in the list, or they did not fit it)." +
                (result->notice.empty() ? std::string() : "\n\n" + result->notice));
        });
    }
    emit importEnded();
}

}  // namespace pf
