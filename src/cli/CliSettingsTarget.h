#pragma once

// The command line's stand-in for the wizard's controls: a settings file is loaded into a
// JobSettings exactly as the main window loads it into its controls. Defined in this header,
// so that every command that loads settings can use it as it stands.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <stdexcept>

#include "cli/Json.h"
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

    // The options of a freshly started program: the app folder's synonyms.syn, level 1,
    // counts 1, everything else empty or false.
    explicit CliSettingsTarget(std::filesystem::path appFolder, ScanFunction scan = {},
                               StoreSynFileNameFunction storeSynFileName = {});

    const JobSettings& Settings() const { return settings_; }
    JobSettings& Settings() { return settings_; }
    const std::vector<SourceArticle>& Articles() const { return articles_; }
    std::vector<SourceArticle>& Articles() { return articles_; }
    // What edtSynonymList would show: the text a settings file stores.
    const std::string& SynonymListText() const { return synonymListText_; }

    std::string Text(SettingsText which) const override;
    void SetText(SettingsText which, const std::string& value) override;
    void ScanInputFolder(const std::string& folder) override;
    bool CheckBox(SettingsCheckBox which) const override;
    void SetCheckBox(SettingsCheckBox which, bool checked) override;
    bool LevelRadio(int level) const override;
    void SetLevelRadio(int level, bool checked) override;
    int Count(SettingsCount which) const override;
    void SetCount(SettingsCount which, int value) override;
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
};

// The settings as one JSON object with the JobSettings field names as keys; ReplacementLevel
// is null when no level is chosen.
void WriteJobSettings(JsonWriter& json, const JobSettings& settings);

// ---- definitions ----

inline CliSettingsTarget::CliSettingsTarget(std::filesystem::path appFolder, ScanFunction scan,
                                            StoreSynFileNameFunction storeSynFileName)
    : appFolder_(std::move(appFolder)),
      scan_(std::move(scan)),
      storeSynFileName_(std::move(storeSynFileName)) {
    settings_.SynonymListPath = (appFolder_ / "synonyms.syn").string();
    synonymListText_ = settings_.SynonymListPath;
}

inline std::string& CliSettingsTarget::TextField(SettingsText which) {
    switch (which) {
        case SettingsText::InputFolder:
            return settings_.InputFolder;
        case SettingsText::OutputFolder:
            return settings_.OutputFolder;
        case SettingsText::Keyword:
            return settings_.Keyword;
        case SettingsText::SynonymList:
            return synonymListText_;
        case SettingsText::Header:
            return settings_.Header;
        case SettingsText::Middle:
            return settings_.Middle;
        case SettingsText::Footer:
            return settings_.Footer;
        case SettingsText::TB1:
            return settings_.TB[0];
        case SettingsText::TB2:
            return settings_.TB[1];
        case SettingsText::TB3:
            return settings_.TB[2];
        case SettingsText::TB4:
            return settings_.TB[3];
        case SettingsText::TB5:
            return settings_.TB[4];
    }
    throw std::logic_error("unknown settings text");
}

inline bool& CliSettingsTarget::CheckBoxField(SettingsCheckBox which) {
    switch (which) {
        case SettingsCheckBox::Swap:
            return settings_.Swap;
        case SettingsCheckBox::Synonym:
            return settings_.Synonym;
        case SettingsCheckBox::Insert:
            return settings_.Insert;
        case SettingsCheckBox::InsertHeader:
            return settings_.InsertHeader;
        case SettingsCheckBox::PlaceHeader:
            return settings_.PlaceHeader;
        case SettingsCheckBox::InsertMiddle:
            return settings_.InsertMiddle;
        case SettingsCheckBox::InsertFooter:
            return settings_.InsertFooter;
    }
    throw std::logic_error("unknown settings check box");
}

inline int& CliSettingsTarget::CountField(SettingsCount which) {
    switch (which) {
        case SettingsCount::NumParag:
            return settings_.NumParag;
        case SettingsCount::NumArt:
            return settings_.NumArt;
        case SettingsCount::Copies:
            return settings_.Copies;
    }
    throw std::logic_error("unknown settings count");
}

inline std::string CliSettingsTarget::Text(SettingsText which) const {
    return const_cast<CliSettingsTarget*>(this)->TextField(which);
}

inline void CliSettingsTarget::SetText(SettingsText which, const std::string& value) {
    TextField(which) = value;
}

inline void CliSettingsTarget::ScanInputFolder(const std::string& folder) {
    articles_.clear();
    if (scan_) {
        scan_(folder, articles_);
    }
}

inline bool CliSettingsTarget::CheckBox(SettingsCheckBox which) const {
    return const_cast<CliSettingsTarget*>(this)->CheckBoxField(which);
}

inline void CliSettingsTarget::SetCheckBox(SettingsCheckBox which, bool checked) {
    CheckBoxField(which) = checked;
}

inline bool CliSettingsTarget::LevelRadio(int level) const {
    return settings_.ReplacementLevel == level;
}

inline void CliSettingsTarget::SetLevelRadio(int level, bool checked) {
    if (checked) {
        settings_.ReplacementLevel = level;
    } else if (settings_.ReplacementLevel == level) {
        settings_.ReplacementLevel.reset();
    }
}

inline int CliSettingsTarget::Count(SettingsCount which) const {
    return const_cast<CliSettingsTarget*>(this)->CountField(which);
}

inline void CliSettingsTarget::SetCount(SettingsCount which, int value) {
    CountField(which) = value;
}

inline void CliSettingsTarget::SwitchSynonymList(const std::string& path) {
    settings_.SynonymListPath = path.empty() ? (appFolder_ / "synonyms.syn").string() : path;
    if (storeSynFileName_) {
        storeSynFileName_(settings_.SynonymListPath);
    }
}

inline void WriteJobSettings(JsonWriter& json, const JobSettings& s) {
    json.BeginObject();
    json.Field("InputFolder", s.InputFolder);
    json.Field("OutputFolder", s.OutputFolder);
    json.Field("Swap", s.Swap);
    json.Field("Synonym", s.Synonym);
    json.Field("Insert", s.Insert);
    json.Field("Keyword", s.Keyword);
    json.Field("NumParag", s.NumParag);
    json.Field("NumArt", s.NumArt);
    json.Field("SynonymListPath", s.SynonymListPath);
    json.Field("ReplacementLevel", s.ReplacementLevel);
    json.Field("Copies", s.Copies);
    json.Field("InsertHeader", s.InsertHeader);
    json.Field("PlaceHeader", s.PlaceHeader);
    json.Field("InsertMiddle", s.InsertMiddle);
    json.Field("InsertFooter", s.InsertFooter);
    json.Field("Header", s.Header);
    json.Field("Middle", s.Middle);
    json.Field("Footer", s.Footer);
    for (std::size_t i = 0; i < s.TB.size(); ++i) {
        json.Field("TB" + std::to_string(i + 1), s.TB[i]);
    }
    json.EndObject();
}

}  // namespace pf::cli
