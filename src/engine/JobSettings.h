#pragma once

// Every option of a run, the plain-data form of the wizard's controls. Texts are the
// program's 8-bit bytes; multi-line texts use CR LF between lines.

#include <array>
#include <optional>
#include <string>

namespace pf {

// Where the synonyms of a run come from (the settings entry SynonymSource).
enum class SynonymSource {
    List = 0,        // the synonym list, by its rules
    Dictionary = 1,  // the English dictionary: the sense and form that fit the sentence
    Both = 2,        // the list's groups first, then the dictionary
};

struct JobSettings {
    std::string InputFolder;
    std::string OutputFolder;
    bool Swap = false;
    bool Synonym = false;
    bool Insert = false;
    std::string Keyword;
    int ParagraphsPerArticle = 1;
    int ArticlesToWrite = 1;
    std::string SynonymListPath;
    // 0 to 5; nullopt when no level radio box is checked (0 %, copies still written).
    std::optional<int> ReplacementLevel = 1;
    int Copies = 1;
    // A synonym takes the capitals of the word it replaces; otherwise it is written as listed.
    bool KeepCase = false;
    SynonymSource Source = SynonymSource::List;
    // The synonym stage also writes each article as spintax ("name spintax.txt"): every word a
    // copy could replace as {word|synonym|...}.
    bool WriteSpintax = false;
    // The language model that judges replacements (the settings entry LanguageModel): a model
    // named as on the Hugging Face hub ("google-bert/bert-base-uncased") or a folder holding
    // one; empty for none.
    std::string LanguageModel;
    bool InsertHeader = false;
    bool PlaceHeader = false;
    bool InsertMiddle = false;
    bool InsertFooter = false;
    std::string Header;
    std::string Middle;
    std::string Footer;
    std::array<std::string, 5> TextBlocks;  // the entries TB1 to TB5
};

// The options a freshly started window shows before the user changes any: the plain defaults
// above, with the capitals of replaced words kept, and synonyms from the English dictionary
// when it is installed (wordNetInstalled), else from the list. "settings new" starts from the
// same.
inline JobSettings FreshWindowJobSettings(bool wordNetInstalled) {
    JobSettings settings;
    settings.KeepCase = true;
    settings.Source = wordNetInstalled ? SynonymSource::Dictionary : SynonymSource::List;
    return settings;
}

inline constexpr int kMinCount = 1;
inline constexpr int kMaxCount = 1000000;

// One row of the source article list.
struct SourceArticle {
    std::string FileName;
    std::string FirstLine;
    std::string FullPath;
    bool Checked = true;
};

}  // namespace pf
