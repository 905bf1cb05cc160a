#pragma once

// The command line's stand-in for the wizard's controls: a settings file is loaded into a
// JobSettings exactly as the main window loads it into its controls.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/JsonText.h"
#include "common/AppFolder.h"
#include "config/SettingsFile.h"
#include "config/SettingsTarget.h"
#include "engine/JobSettings.h"

namespace pf::cli {

class CliSettingsTarget : public SettingsTarget {
public:
    // Fills the rows for a folder that exists; the rows have been cleared before the call.
    using ScanFunction =
        std::function<void(const std::string& folder, std::vector<SourceArticle>& rows)>;
    // Records the current synonym list for the next start; the command line passes none.
    using StoreSynFileNameFunction = std::function<void(const std::string& path)>;

    // The options of a freshly started window on this machine (FreshWindowJobSettings): the
    // synonym list that the branding file names (startingSynonymListPath; empty means the app
    // folder's synonyms.syn), level 1, counts 1, capitals kept, synonyms from the dictionary
    // when it is installed, everything else empty or false.
    CliSettingsTarget(std::filesystem::path appFolder, const std::string& startingSynonymListPath,
                      ScanFunction scan = {}, StoreSynFileNameFunction storeSynFileName = {});

    const JobSettings& Settings() const { return settings_; }
    JobSettings& Settings() { return settings_; }
    const std::vector<SourceArticle>& Articles() const { return articles_; }
    std::vector<SourceArticle>& Articles() { return articles_; }
    // What the window's synonym list field would show: the text a settings file stores.
    const std::string& SynonymListText() const { return synonymListText_; }

    // The encoding of the settings file loaded last, none before one is loaded.
    std::optional<TextEncoding> DocumentEncoding() const { return documentEncoding_; }

    void SetDocumentEncoding(TextEncoding encoding) override { documentEncoding_ = encoding; }
    std::string Text(SettingsText which) const override;
    void SetText(SettingsText which, const std::string& value) override;
    void ScanInputFolder(const std::string& folder) override;
    bool CheckBox(SettingsCheckBox which) const override;
    void SetCheckBox(SettingsCheckBox which, bool checked) override;
    bool LevelRadio(int level) const override;
    void SetLevelRadio(int level, bool checked) override;
    int Count(SettingsCount which) const override;
    void SetCount(SettingsCount which, int value) override;
    int SynonymSourceValue() const override { return static_cast<int>(settings_.Source); }
    void SetSynonymSourceValue(int value) override {
        settings_.Source = static_cast<SynonymSource>(value);
    }
    void SwitchSynonymList(const std::string& path) override;

private:
    std::string& TextField(SettingsText which);
    bool& CheckBoxField(SettingsCheckBox which);
    int& CountField(SettingsCount which);

    std::filesystem::path appFolder_;
    ScanFunction scan_;
    StoreSynFileNameFunction storeSynFileName_;
    JobSettings settings_;
    std::string synonymListText_;
    std::vector<SourceArticle> articles_;
    std::optional<TextEncoding> documentEncoding_;
};

// The synonym list a freshly started program begins with: the one the app folder's branding
// file names, or empty for the app folder's synonyms.syn.
std::string StartingSynonymListPath(const AppFolders& folders);

// The word --synonym-source takes for the source: list, dictionary or both.
const char* SynonymSourceName(SynonymSource source);

// A value of the settings file that does not convert, for the command line: the file, the line
// and the entry, then the value's message.
std::string SettingsValueErrorText(const std::string& file, const SettingsValueError& error);

// The settings as one JSON object with the JobSettings field names as keys; ReplacementLevel
// is null when no level is chosen. The memos are decoded in `memoEncoding`, the encoding of the
// file they came from, when it is known; the paths and the keyword are file names and show as
// the file system's bytes.
Json JobSettingsJson(const JobSettings& settings,
                     std::optional<TextEncoding> memoEncoding = std::nullopt);

}  // namespace pf::cli
