/*
 * Keeps one JobSettings in memory behind the SettingsTarget calls, so that it can be filled
 * without a window, and turns settings and their errors into JSON and text. Getters and setters go
 * through three private lookups that return a reference to the member an enumerator stands for, so
 * reading and writing cannot disagree. The synonym list is held twice: synonymListText_ is the
 * field's text and settings_.SynonymListPath the list in effect. SetText changes only the first
 * and SwitchSynonymList only the second, so a caller that names a new list calls both.
 */
#include "cli/CliSettingsTarget.h"

#include <stdexcept>

#include "branding/Branding.h"
#include "lexicon/WordNetFiles.h"

namespace pf::cli {

std::string StartingSynonymListPath(const AppFolders& folders) {
    return LoadBranding(folders).SynonymListPath;
}

// The body builds its path from appFolder_ because the appFolder parameter has been moved from by
// then. The list's path and its text start out equal, also when an empty starting path is filled
// in with synonyms.syn.
CliSettingsTarget::CliSettingsTarget(std::filesystem::path appFolder,
                                     const std::string& startingSynonymListPath, ScanFunction scan,
                                     StoreSynFileNameFunction storeSynFileName)
    : appFolder_(std::move(appFolder)),
      scan_(std::move(scan)),
      storeSynFileName_(std::move(storeSynFileName)) {
    settings_ = FreshWindowJobSettings(WordNetInstalled());
    settings_.SynonymListPath = startingSynonymListPath.empty()
                                    ? (appFolder_ / "synonyms.syn").string()
                                    : startingSynonymListPath;
    synonymListText_ = settings_.SynonymListPath;
}

std::string& CliSettingsTarget::TextField(SettingsText which) {
    switch (which) {
        case SettingsText::InputFolder:
            return settings_.InputFolder;
        case SettingsText::OutputFolder:
            return settings_.OutputFolder;
        case SettingsText::Keyword:
            return settings_.Keyword;
        // The field's text may stay empty while SwitchSynonymList has filled in the path in
        // effect, so the two are not interchangeable.
        case SettingsText::SynonymList:
            return synonymListText_;
        case SettingsText::Header:
            return settings_.Header;
        case SettingsText::Middle:
            return settings_.Middle;
        case SettingsText::Footer:
            return settings_.Footer;
        case SettingsText::TextBlock1:
            return settings_.TextBlocks[0];
        case SettingsText::TextBlock2:
            return settings_.TextBlocks[1];
        case SettingsText::TextBlock3:
            return settings_.TextBlocks[2];
        case SettingsText::TextBlock4:
            return settings_.TextBlocks[3];
        case SettingsText::TextBlock5:
            return settings_.TextBlocks[4];
        case SettingsText::LanguageModel:
            return settings_.LanguageModel;
    }
    // With no default in the switch, a compiler that warns about unhandled enumerators can point
    // to a new one. The throw is for a value outside the enumeration, which has no member to refer
    // to.
    throw std::logic_error("unknown settings text");
}

bool& CliSettingsTarget::CheckBoxField(SettingsCheckBox which) {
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
        case SettingsCheckBox::KeepCase:
            return settings_.KeepCase;
        case SettingsCheckBox::Spintax:
            return settings_.WriteSpintax;
    }
    throw std::logic_error("unknown settings check box");
}

int& CliSettingsTarget::CountField(SettingsCount which) {
    switch (which) {
        case SettingsCount::ParagraphsPerArticle:
            return settings_.ParagraphsPerArticle;
        case SettingsCount::ArticlesToWrite:
            return settings_.ArticlesToWrite;
        case SettingsCount::Copies:
            return settings_.Copies;
    }
    throw std::logic_error("unknown settings count");
}

// The const_cast lets this getter share TextField with SetText. That holds as long as the lookup
// itself writes nothing; the caller gets a copy.
std::string CliSettingsTarget::Text(SettingsText which) const {
    return const_cast<CliSettingsTarget*>(this)->TextField(which);
}

void CliSettingsTarget::SetText(SettingsText which, const std::string& value) {
    TextField(which) = value;
}

// The rows of an earlier folder go first, so a target built without a scan function ends up with
// no articles instead of stale ones. Calling an empty std::function would throw.
void CliSettingsTarget::ScanInputFolder(const std::string& folder) {
    articles_.clear();
    if (scan_) {
        scan_(folder, articles_);
    }
}

bool CliSettingsTarget::CheckBox(SettingsCheckBox which) const {
    return const_cast<CliSettingsTarget*>(this)->CheckBoxField(which);
}

void CliSettingsTarget::SetCheckBox(SettingsCheckBox which, bool checked) {
    CheckBoxField(which) = checked;
}

bool CliSettingsTarget::LevelRadio(int level) const {
    return settings_.ReplacementLevel == level;
}

// Works as a group of radio buttons over one optional value: checking a level replaces the chosen
// one, and unchecking counts only for the level that is chosen. With level 3 set, SetLevelRadio(1,
// false) leaves 3, while SetLevelRadio(3, false) leaves no level.
void CliSettingsTarget::SetLevelRadio(int level, bool checked) {
    if (checked) {
        settings_.ReplacementLevel = level;
    } else if (settings_.ReplacementLevel == level) {
        settings_.ReplacementLevel.reset();
    }
}

int CliSettingsTarget::Count(SettingsCount which) const {
    return const_cast<CliSettingsTarget*>(this)->CountField(which);
}

void CliSettingsTarget::SetCount(SettingsCount which, int value) {
    CountField(which) = value;
}

// The callback gets the resolved path, so an empty argument is recorded as the app folder's
// synonyms.syn.
void CliSettingsTarget::SwitchSynonymList(const std::string& path) {
    settings_.SynonymListPath = path.empty() ? (appFolder_ / "synonyms.syn").string() : path;
    if (storeSynFileName_) {
        storeSynFileName_(settings_.SynonymListPath);
    }
}

const char* SynonymSourceName(SynonymSource source) {
    switch (source) {
        case SynonymSource::List:
            return "list";
        case SynonymSource::Dictionary:
            return "dictionary";
        case SynonymSource::Both:
            return "both";
    }
    throw std::logic_error("unknown synonym source");
}

std::string SettingsValueErrorText(const std::string& file, const SettingsValueError& error) {
    std::string where = "settings file \"" + file + "\"";
    if (error.Line() > 0) {
        where += ", line " + std::to_string(error.Line()) + ", entry " + error.Entry();
    } else if (!error.Entry().empty()) {
        where += ", entry " + error.Entry() + " missing (or out of its order)";
    }
    return where + ": " + error.what();
}

Json JobSettingsJson(const JobSettings& s, std::optional<TextEncoding> memoEncoding) {
    const auto memo = [memoEncoding](const std::string& bytes) {
        return memoEncoding ? JsonText(bytes, *memoEncoding) : JsonText(bytes);
    };
    Json json = Json::object();
    json["InputFolder"] = JsonText(s.InputFolder);
    json["OutputFolder"] = JsonText(s.OutputFolder);
    json["Swap"] = s.Swap;
    json["Synonym"] = s.Synonym;
    json["Insert"] = s.Insert;
    json["Keyword"] = JsonText(s.Keyword);
    json["NumParag"] = s.ParagraphsPerArticle;
    json["NumArt"] = s.ArticlesToWrite;
    json["SynonymListPath"] = JsonText(s.SynonymListPath);
    // Null keeps "no level chosen" apart from level 0. Both arms are made Json because an int and
    // nullptr share no common type.
    json["ReplacementLevel"] = s.ReplacementLevel ? Json(*s.ReplacementLevel) : Json(nullptr);
    json["Copies"] = s.Copies;
    json["KeepCase"] = s.KeepCase;
    json["SynonymSource"] = SynonymSourceName(s.Source);
    json["Spintax"] = s.WriteSpintax;
    json["LanguageModel"] = JsonText(s.LanguageModel);
    json["InsertHeader"] = s.InsertHeader;
    json["PlaceHeader"] = s.PlaceHeader;
    json["InsertMiddle"] = s.InsertMiddle;
    json["InsertFooter"] = s.InsertFooter;
    json["Header"] = memo(s.Header);
    json["Middle"] = memo(s.Middle);
    json["Footer"] = memo(s.Footer);
    // The keys count from 1, so TextBlocks[0] goes out as TB1.
    for (std::size_t i = 0; i < s.TextBlocks.size(); ++i) {
        json["TB" + std::to_string(i + 1)] = memo(s.TextBlocks[i]);
    }
    return json;
}

}  // namespace pf::cli
