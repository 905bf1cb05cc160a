/*
 * Routes each settings value to the control that holds it, by way of the four lookup helpers below
 * or a direct call to a page. AttachPages must run first, since the other members follow the
 * stored pointers without checking them. Loading writes through the setters, which also run the
 * pages' reactions to the action and insertion boxes. CurrentJobSettings goes the other way and
 * lets the pages fill one JobSettings in turn.
 */
#include "gui/WizardSettingsTarget.h"

#include <QCheckBox>
#include <QSpinBox>

#include "gui/ByteTextWidgets.h"
#include "gui/InsertionHeadersPage.h"
#include "gui/InsertionTextBlocksPage.h"
#include "gui/ReplacementLevelPage.h"
#include "gui/SourceArticleModel.h"
#include "gui/SwapPage.h"
#include "gui/SynonymManagerPage.h"
#include "gui/WelcomeActionsPage.h"
#include "wordlists/SynonymList.h"

namespace pf {

namespace {

// The one-line fields of the settings; nullptr for the memos.
ByteLineEdit* LineEditFor(SettingsText which, const WizardPages& pages) {
    switch (which) {
        case SettingsText::InputFolder:
            return &pages.welcomeActions->InputFolderEdit();
        case SettingsText::OutputFolder:
            return &pages.welcomeActions->OutputFolderEdit();
        case SettingsText::Keyword:
            return &pages.swap->KeywordEdit();
        case SettingsText::SynonymList:
            return &pages.synonymManager->SynonymListEdit();
        // LanguageModel lands here too, so Text and SetText deal with it before they ask for a
        // line edit.
        default:
            return nullptr;
    }
}

// The headers page is asked first, and its null answer means the memo belongs to the text blocks
// page. Callers use the result unchecked, so a new SettingsText value needs a control on one of
// the pages or a case of its own.
ByteMemo* MemoFor(SettingsText which, const WizardPages& pages) {
    if (ByteMemo* memo = pages.insertionHeaders->Memo(which)) {
        return memo;
    }
    return pages.insertionTextBlocks->Memo(which);
}

QCheckBox* CheckBoxFor(SettingsCheckBox which, const WizardPages& pages) {
    if (which == SettingsCheckBox::KeepCase) {
        return &pages.replacementLevel->KeepCaseBox();
    }
    if (which == SettingsCheckBox::Spintax) {
        return &pages.replacementLevel->SpintaxBox();
    }
    // A null answer from the first page sends the lookup on to the insertion headers page.
    if (QCheckBox* box = pages.welcomeActions->ActionBox(which)) {
        return box;
    }
    return pages.insertionHeaders->Box(which);
}

QSpinBox* SpinFor(SettingsCount which, const WizardPages& pages) {
    if (which == SettingsCount::Copies) {
        return &pages.replacementLevel->CopiesSpin();
    }
    return pages.swap->Spin(which);
}

}  // namespace

// The page pointers are copied and the list is kept by address, so the pages and the list must
// outlive their use here.
void WizardSettingsTarget::AttachPages(const WizardPages& pages, const SynonymList& synonymList) {
    pages_ = pages;
    synonymList_ = &synonymList;
}

// Takes effect in later SetText calls. Text already in the memos is not converted, so the encoding
// has to be set before the memo values are loaded.
void WizardSettingsTarget::SetDocumentEncoding(TextEncoding encoding) {
    memoEncoding_ = encoding;
}

std::string WizardSettingsTarget::Text(SettingsText which) const {
    // The model is picked in a chooser, which is neither a line edit nor a memo, so it must be
    // handled before the lookups.
    if (which == SettingsText::LanguageModel) {
        return pages_.replacementLevel->ModelChooser().LanguageModel();
    }
    if (ByteLineEdit* edit = LineEditFor(which, pages_)) {
        return edit->Bytes();
    }
    return MemoFor(which, pages_)->Bytes();
}

void WizardSettingsTarget::SetText(SettingsText which, const std::string& value) {
    if (which == SettingsText::LanguageModel) {
        pages_.replacementLevel->ModelChooser().SetLanguageModel(value);
        return;
    }
    if (ByteLineEdit* edit = LineEditFor(which, pages_)) {
        edit->SetBytes(value);
    } else {
        ByteMemo* memo = MemoFor(which, pages_);
        if (memoEncoding_) {
            memo->SetBytes(value, *memoEncoding_);
        } else {
            memo->SetBytes(value);
        }
    }
}

bool WizardSettingsTarget::CheckBox(SettingsCheckBox which) const {
    return CheckBoxFor(which, pages_)->isChecked();
}

void WizardSettingsTarget::SetCheckBox(SettingsCheckBox which, bool checked) {
    // setChecked does not emit clicked, and it emits toggled just when the state changes, hence
    // the direct calls to the reactions below.
    CheckBoxFor(which, pages_)->setChecked(checked);
    // The reaction runs as for a click, also when the state did not change.
    if (which == SettingsCheckBox::KeepCase || which == SettingsCheckBox::Spintax) {
        return;  // nothing else depends on them
    }
    if (pages_.welcomeActions->ActionBox(which) != nullptr) {
        pages_.welcomeActions->ActionBoxClicked(which);
    } else {
        pages_.insertionHeaders->BoxClicked(which);
    }
}

bool WizardSettingsTarget::LevelRadio(int level) const {
    return pages_.replacementLevel->LevelRadio(level);
}

void WizardSettingsTarget::SetLevelRadio(int level, bool checked) {
    pages_.replacementLevel->SetLevelRadio(level, checked);
}

int WizardSettingsTarget::Count(SettingsCount which) const {
    return SpinFor(which, pages_)->value();
}

void WizardSettingsTarget::SetCount(SettingsCount which, int value) {
    // QSpinBox moves a value outside its range to the nearest limit, so Count may then return
    // another number than the one given.
    SpinFor(which, pages_)->setValue(value);
}

int WizardSettingsTarget::SynonymSourceValue() const {
    return pages_.replacementLevel->SynonymSourceValue();
}

void WizardSettingsTarget::SetSynonymSourceValue(int value) {
    pages_.replacementLevel->SetSynonymSourceValue(value);
}

void WizardSettingsTarget::SwitchSynonymList(const std::string& path) {
    pages_.synonymManager->SwitchSynonymList(path);
}

const std::string& WizardSettingsTarget::SynonymListPath() const {
    return synonymList_->SynonymListPath();
}

JobSettings WizardSettingsTarget::CurrentJobSettings() const {
    JobSettings settings;
    pages_.welcomeActions->ReadInto(settings);
    pages_.swap->ReadInto(settings);
    // The path comes from the synonym list object, not from the text in the page's edit field.
    settings.SynonymListPath = SynonymListPath();
    pages_.replacementLevel->ReadInto(settings);
    pages_.insertionHeaders->ReadInto(settings);
    pages_.insertionTextBlocks->ReadInto(settings);
    return settings;
}

const std::vector<SourceArticle>& WizardSettingsTarget::SourceArticles() const {
    // This is a reference, not a copy: a caller that needs the rows to stay as they are while the
    // list changes must copy them.
    return pages_.welcomeActions->Articles().Rows();
}

}  // namespace pf
