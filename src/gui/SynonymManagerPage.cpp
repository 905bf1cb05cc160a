#include "gui/SynonymManagerPage.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>
#include <memory>

#include "common/TextFile.h"
#include "common/UserMessages.h"
#include "gui/ByteTextWidgets.h"
#include "gui/FEditSyn.h"
#include "gui/FileDialogs.h"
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
    std::error_code error;
    return std::filesystem::is_directory(kSystemThesauri, error) ? kSystemThesauri : "";
}

}  // namespace

SynonymManagerPage::SynonymManagerPage(SynonymList& list, UserMessages& messages,
                                       FileDialogs& dialogs, ModalRunner& modal, QWidget* parent)
    : QWidget(parent), list_(list), messages_(messages), dialogs_(dialogs), modal_(modal) {
    setObjectName(QStringLiteral("SynonymManagerPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* pathRow = new QHBoxLayout;
    edtSynonymList = new ByteLineEdit(this);
    edtSynonymList->setObjectName(QStringLiteral("edtSynonymList"));
    edtSynonymList->setAccessibleName(QStringLiteral("Synonym List"));
    auto* pathLabel = new QLabel(QStringLiteral("Synonym List:"), this);
    pathLabel->setBuddy(edtSynonymList);
    btnBrowseSynonym = NewNamedButton("Browse", "btnBrowseSynonym", this);
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(edtSynonymList, 1);
    pathRow->addWidget(btnBrowseSynonym);
    layout->addLayout(pathRow);

    model_ = new SortedCheckListModel(list_.Groups(), this);
    lbxSynonyms = NewCheckListView(*model_, "lbxSynonyms", QStringLiteral("Synonyms Groups"), this);
    auto* groupsLabel = new QLabel(QStringLiteral("Synonyms Groups:"), this);
    groupsLabel->setBuddy(lbxSynonyms);
    layout->addWidget(groupsLabel);
    layout->addWidget(lbxSynonyms, 1);
    binding_ = new CheckListBinding(*lbxSynonyms, *model_);

    auto* buttonRow = new QHBoxLayout;
    btnSelectAll = NewNamedButton("Select All", "btnSelectAll", this);
    btnUnselectAll = NewNamedButton("Unselect All", "btnUnselectAll", this);
    btnNewGroup = NewNamedButton("Add Group", "btnNewGroup", this);
    bsSkinButton2 = NewNamedButton("Edit Group", "bsSkinButton2", this);
    btnRemove = NewNamedButton("Remove Selected Groups", "btnRemove", this);
    btnImportThesaurus = NewNamedButton("Import Thesaurus...", "btnImportThesaurus", this);
    prfImport = new QProgressBar(this);
    prfImport->setObjectName(QStringLiteral("prfImport"));
    prfImport->setRange(0, 100);
    prfImport->setVisible(false);
    buttonRow->addWidget(btnSelectAll);
    buttonRow->addWidget(btnUnselectAll);
    buttonRow->addWidget(btnImportThesaurus);
    buttonRow->addWidget(prfImport);
    buttonRow->addStretch(1);
    buttonRow->addWidget(btnNewGroup);
    buttonRow->addWidget(bsSkinButton2);
    buttonRow->addWidget(btnRemove);
    layout->addLayout(buttonRow);

    connect(btnBrowseSynonym, &QPushButton::clicked, this, [this] { btnBrowseSynonymClick(); });
    connect(btnNewGroup, &QPushButton::clicked, this, [this] { btnNewGroupClick(); });
    connect(bsSkinButton2, &QPushButton::clicked, this, [this] { bsSkinButton2Click(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { btnSelectAllClick(); });
    connect(btnUnselectAll, &QPushButton::clicked, this, [this] { btnUnselectAllClick(); });
    connect(btnImportThesaurus, &QPushButton::clicked, this, [this] { btnImportThesaurusClick(); });

    ShowCurrentList();
}

void SynonymManagerPage::ShowCurrentList() {
    edtSynonymList->SetBytes(list_.SynonymListPath());
    binding_->Reload();
}

void SynonymManagerPage::SwitchSynonymList(const std::string& path) {
    edtSynonymList->SetBytes(path);
    try {
        list_.SwitchSynonymList(path);
    } catch (...) {
        // The list may have switched before recording its path failed: show what it holds.
        binding_->Reload();
        throw;
    }
    binding_->Reload();
}

template <typename Body>
void SynonymManagerPage::ReportingErrors(Body body) {
    try {
        body();
    } catch (const std::exception& error) {
        messages_.Error(error.what());
    }
}

std::string SynonymManagerPage::GroupForList(const std::string& typed) const {
    return TypedTextForList(typed, list_.Groups(), list_.SynonymListPath());
}

void SynonymManagerPage::SaveAndReport() {
    ReportingErrors([this] { list_.SaveSynonymList(); });
}

void SynonymManagerPage::btnBrowseSynonymClick() {
    const auto chosen = dialogs_.OpenFile(this, kSynonymListFilter, edtSynonymList->Bytes());
    if (!chosen) {
        return;
    }
    ReportingErrors([&] { SwitchSynonymList(*chosen); });
}

void SynonymManagerPage::btnNewGroupClick() {
    {
        TfrmSynonym dialog(window());
        dialog.setWindowTitle(QStringLiteral("Add Group"));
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

void SynonymManagerPage::bsSkinButton2Click() {
    auto& groups = list_.Groups();
    if (groups.SelectedIndex() < 0) {
        return;  // there is no group to fill the dialog with
    }
    {
        TfrmSynonym dialog(window());
        dialog.setWindowTitle(QStringLiteral("Edit Group"));
        dialog.LoadGroup(groups.Item(groups.SelectedIndex()));
        if (modal_.Run(dialog) == QDialog::Accepted && groups.SelectedIndex() >= 0) {
            ReportingErrors([&] {
                // Encoded first: a group the list's code page cannot hold leaves the old one.
                std::string group = GroupForList(dialog.GroupText());
                groups.Delete(groups.SelectedIndex());
                groups.SetSelectedIndex(groups.Add(std::move(group)));
                binding_->Reload();
            });
        }
    }
    SaveAndReport();
}

void SynonymManagerPage::btnRemoveClick() {
    auto& groups = list_.Groups();
    for (const int index : groups.CheckedFromLast()) {
        groups.Delete(index);
    }
    binding_->Reload();
    SaveAndReport();
}

void SynonymManagerPage::btnSelectAllClick() {
    list_.Groups().SetAllChecked(true);
    model_->ChecksChanged();
}

void SynonymManagerPage::btnUnselectAllClick() {
    list_.Groups().SetAllChecked(false);
    model_->ChecksChanged();
}

void SynonymManagerPage::btnImportThesaurusClick() {
    const auto chosen = dialogs_.OpenFile(this, kThesaurusFilter, ThesaurusStartFolder());
    if (!chosen) {
        return;
    }
    // The import runs here, painting the bar as it goes but taking no clicks or keys until it
    // is done (a few seconds for the largest thesaurus), so no edit of the list can cross the
    // file it writes.
    btnImportThesaurus->setEnabled(false);
    prfImport->setValue(0);
    prfImport->setVisible(true);
    ThesaurusImportRequest request;
    request.thesaurus = *chosen;
    request.list = list_.SynonymListPath();
    request.preferredSense = EnglishPreferredSense(request.thesaurus);
    request.progress = [this](double done) {
        prfImport->setValue(static_cast<int>(done * 100));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    ThesaurusImportResult result;
    std::string failure;
    try {
        result = ImportThesaurus(request);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // The bar goes before any message, so the message is the last word on the import.
    prfImport->setVisible(false);
    btnImportThesaurus->setEnabled(true);
    if (!failure.empty()) {
        messages_.Error(failure);
        return;
    }
    ReportingErrors([&] {
        SwitchSynonymList(list_.SynonymListPath());
        messages_.Information("Imported " + std::to_string(result.added) + " synonym groups; " +
                              std::to_string(result.skipped) +
                              " skipped (their words were already in the list, or they did not "
                              "fit it)." +
                              (result.notice.empty() ? std::string() : "\n\n" + result.notice));
    });
}

}  // namespace pf
