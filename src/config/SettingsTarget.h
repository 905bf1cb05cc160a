#pragma once

// What a settings file is loaded into and saved from: the wizard's controls in the main
// window, or the command line's JobSettings. The loader does all the parsing; a target only
// holds values and runs the reactions that setting a control has.

#include <string>

#include "common/Encoding.h"

namespace pf {

enum class SettingsText {
    InputFolder,
    OutputFolder,
    Keyword,
    SynonymList,  // the text of the synonym list field, not SynonymListPath
    Header,
    Middle,
    Footer,
    TextBlock1,
    TextBlock2,
    TextBlock3,
    TextBlock4,
    TextBlock5,
    // The language model that judges replacements: a model named as on the Hugging Face hub,
    // or a folder holding one; empty for none.
    LanguageModel,
};

enum class SettingsCheckBox {
    Swap,
    Synonym,
    Insert,
    InsertHeader,
    PlaceHeader,
    InsertMiddle,
    InsertFooter,
    KeepCase,  // "Keep capitals of replaced words"
    Spintax,   // each article also written as spintax beside its copies
};

enum class SettingsCount { ParagraphsPerArticle, ArticlesToWrite, Copies };

// Where a run's synonyms come from, as a settings file stores it: 0 the synonym list, 1 the
// English dictionary, 2 both (the list's groups first). The numbers are those of
// pf::SynonymSource, which the targets translate to.
inline constexpr int kSettingsSynonymSourceList = 0;
inline constexpr int kMaxSettingsSynonymSource = 2;

class SettingsTarget {
public:
    virtual ~SettingsTarget() = default;

    // Called first when a document is loaded, with its encoding (UTF-8 when all its bytes are
    // valid UTF-8, otherwise Windows-1252): the texts that follow are in it. A target that shows
    // them decodes them in it and writes the text typed into a memo in it again, so the memos
    // of a file stay in one code page.
    virtual void SetDocumentEncoding(TextEncoding /*encoding*/) {}

    virtual std::string Text(SettingsText which) const = 0;
    // Sets a text as it stands. For InputFolder this only puts the text into the field.
    virtual void SetText(SettingsText which, const std::string& value) = 0;

    // Called after SetText(InputFolder) when the text names an existing folder: clears the
    // source article list and scans the folder into it, every row checked.
    virtual void ScanInputFolder(const std::string& folder) = 0;

    virtual bool CheckBox(SettingsCheckBox which) const = 0;
    // Sets the box and runs its click reaction every time, also when the state is unchanged.
    virtual void SetCheckBox(SettingsCheckBox which, bool checked) = 0;

    virtual bool LevelRadio(int level) const = 0;  // level 0 to 5
    // true checks this box and clears the other five; false clears only this one.
    virtual void SetLevelRadio(int level, bool checked) = 0;

    virtual int Count(SettingsCount which) const = 0;
    virtual void SetCount(SettingsCount which, int value) = 0;  // value already clamped

    virtual int SynonymSourceValue() const = 0;
    // value is 0 to kMaxSettingsSynonymSource, already checked.
    virtual void SetSynonymSourceValue(int value) = 0;

    // Makes the text of the synonym list field the current synonym list (an empty text means the
    // app folder's synonyms.syn), records it for the next start and reloads the groups.
    virtual void SwitchSynonymList(const std::string& path) = 0;
};

}  // namespace pf
