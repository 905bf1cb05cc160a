#include "config/SettingsFile.h"

#include <array>
#include <limits>
#include <system_error>
#include <vector>

#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "config/TagDocument.h"

namespace pf {

namespace {

enum class EntryKind {
    InputFolder,  // a text; an existing folder is scanned as well
    Text,         // a single-line text as typed
    MultiLine,    // a memo's text, one trailing line break dropped when written
    SynonymList,  // a text that then becomes the current synonym list
    CheckBox,
    // A box added after the first 28 entries: a file written before it has no value and
    // loads unticked, as the program that wrote it behaved.
    LaterCheckBox,
    Count,
    Level,
    // Added after KeepCase: a file written before it has none and takes its synonyms from the
    // synonym list, as that program did.
    SynonymSource,
};

struct Entry {
    const char* tag;
    EntryKind kind;
    int which;  // the SettingsText, SettingsCheckBox or SettingsCount, the level, or unused
};

constexpr int Of(SettingsText which) {
    return static_cast<int>(which);
}
constexpr int Of(SettingsCheckBox which) {
    return static_cast<int>(which);
}
constexpr int Of(SettingsCount which) {
    return static_cast<int>(which);
}

// The entries in the order in which they are written and read.
constexpr std::array<Entry, 32> kEntries = {{
    {"InputFolder", EntryKind::InputFolder, Of(SettingsText::InputFolder)},
    {"OutputFolder", EntryKind::Text, Of(SettingsText::OutputFolder)},
    {"Swap", EntryKind::CheckBox, Of(SettingsCheckBox::Swap)},
    {"Synonym", EntryKind::CheckBox, Of(SettingsCheckBox::Synonym)},
    {"Insert", EntryKind::CheckBox, Of(SettingsCheckBox::Insert)},
    {"Keyword", EntryKind::Text, Of(SettingsText::Keyword)},
    {"NumParag", EntryKind::Count, Of(SettingsCount::ParagraphsPerArticle)},
    {"NumArt", EntryKind::Count, Of(SettingsCount::ArticlesToWrite)},
    {"SynonymList", EntryKind::SynonymList, Of(SettingsText::SynonymList)},
    {"Copies", EntryKind::Count, Of(SettingsCount::Copies)},
    {"Perc0", EntryKind::Level, 0},
    {"Perc1", EntryKind::Level, 1},
    {"Perc2", EntryKind::Level, 2},
    {"Perc3", EntryKind::Level, 3},
    {"Perc4", EntryKind::Level, 4},
    {"Perc5", EntryKind::Level, 5},
    {"InsertHeader", EntryKind::CheckBox, Of(SettingsCheckBox::InsertHeader)},
    {"PlaceHeader", EntryKind::CheckBox, Of(SettingsCheckBox::PlaceHeader)},
    {"chkMiddle", EntryKind::CheckBox, Of(SettingsCheckBox::InsertMiddle)},
    {"chkFooter", EntryKind::CheckBox, Of(SettingsCheckBox::InsertFooter)},
    {"Header", EntryKind::MultiLine, Of(SettingsText::Header)},
    {"Middle", EntryKind::MultiLine, Of(SettingsText::Middle)},
    {"Footer", EntryKind::MultiLine, Of(SettingsText::Footer)},
    {"TB1", EntryKind::MultiLine, Of(SettingsText::TextBlock1)},
    {"TB2", EntryKind::MultiLine, Of(SettingsText::TextBlock2)},
    {"TB3", EntryKind::MultiLine, Of(SettingsText::TextBlock3)},
    {"TB4", EntryKind::MultiLine, Of(SettingsText::TextBlock4)},
    {"TB5", EntryKind::MultiLine, Of(SettingsText::TextBlock5)},
    {"KeepCase", EntryKind::LaterCheckBox, Of(SettingsCheckBox::KeepCase)},
    {"SynonymSource", EntryKind::SynonymSource, 0},
    {"Spintax", EntryKind::LaterCheckBox, Of(SettingsCheckBox::Spintax)},
    // A file written before it has none, which reads as empty: no model, as that program ran.
    {"LanguageModel", EntryKind::Text, Of(SettingsText::LanguageModel)},
}};

std::string Quoted(std::string_view value) {
    std::string text = "'";
    text.append(value);
    text.append("'");
    return text;
}

// Splits a decimal whole number into its sign and digits; false when the text is none.
bool SplitWholeNumber(std::string_view value, bool& negative, std::string_view& digits) {
    negative = false;
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    if (value.empty()) {
        return false;
    }
    for (const char c : value) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    digits = value;
    return true;
}

// A decimal number: an optional sign, digits with an optional fraction, an optional exponent
// ("-1", "2.5", ".5", "1e3"). nonZero tells whether its value is other than 0.
bool ReadDecimalNumber(std::string_view value, bool& nonZero) {
    std::size_t i = 0;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        ++i;
    }
    bool anyDigit = false;
    nonZero = false;
    bool inFraction = false;
    for (; i < value.size(); ++i) {
        const char c = value[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            nonZero = nonZero || c != '0';
        } else if (c == '.' && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
    }
    if (!anyDigit) {
        return false;
    }
    if (i < value.size() && (value[i] == 'e' || value[i] == 'E')) {
        ++i;
        if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
            ++i;
        }
        const std::size_t exponentStart = i;
        while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
            ++i;
        }
        if (i == exponentStart) {
            return false;
        }
    }
    return i == value.size();
}

// The value as written: one digit, 0 to kMaxSettingsSynonymSource. An empty value is a file
// written before the entry existed.
int ParseSynonymSource(const std::string& value) {
    if (value.empty()) {
        return kSettingsSynonymSourceList;
    }
    if (value.size() == 1 && value[0] >= '0' && value[0] <= '0' + kMaxSettingsSynonymSource) {
        return value[0] - '0';
    }
    throw SettingsValueError(Quoted(value) + " is not a valid SynonymSource value (0, 1 or 2)");
}

bool IsFolder(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(text), error);
}

// Applies the value of one entry as the load reads it.
void ApplyEntry(const Entry& entry, const std::string& value, SettingsTarget& target) {
    switch (entry.kind) {
        case EntryKind::InputFolder:
            target.SetText(SettingsText::InputFolder, value);
            if (IsFolder(value)) {
                target.ScanInputFolder(value);
            }
            break;
        case EntryKind::Text:
        case EntryKind::MultiLine:
            target.SetText(static_cast<SettingsText>(entry.which), value);
            break;
        case EntryKind::SynonymList:
            target.SetText(SettingsText::SynonymList, value);
            target.SwitchSynonymList(value);
            break;
        case EntryKind::CheckBox:
            target.SetCheckBox(static_cast<SettingsCheckBox>(entry.which),
                               ParseSettingsBoolean(value));
            break;
        case EntryKind::LaterCheckBox:
            target.SetCheckBox(static_cast<SettingsCheckBox>(entry.which),
                               !value.empty() && ParseSettingsBoolean(value));
            break;
        case EntryKind::Count:
            target.SetCount(static_cast<SettingsCount>(entry.which), ParseSettingsInteger(value));
            break;
        case EntryKind::Level:
            target.SetLevelRadio(entry.which, ParseSettingsBoolean(value));
            break;
        case EntryKind::SynonymSource:
            target.SetSynonymSourceValue(ParseSynonymSource(value));
            break;
    }
}

// Applies each entry as soon as it is read, in the order of kEntries.
void ApplyEntries(TagReader& reader, SettingsTarget& target) {
    target.SetDocumentEncoding(DetectEncoding(reader.Rest()));
    for (const Entry& entry : kEntries) {
        std::string value = reader.Value(entry.tag);
        try {
            ApplyEntry(entry, value, target);
        } catch (const SettingsValueError& error) {
            throw SettingsValueError(error.what(), entry.tag, reader.LineOfLastTag());
        }
    }
}

// A memo's line breaks as the file keeps them: CR LF, whatever the control gave.
std::string WithCrLfLineBreaks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            result.append("\r\n");
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            result.push_back(c);
        }
    }
    return result;
}

}  // namespace

bool ParseSettingsBoolean(std::string_view value) {
    if (EqualsIgnoringAsciiCase(value, "true")) {
        return true;
    }
    if (EqualsIgnoringAsciiCase(value, "false")) {
        return false;
    }
    bool nonZero = false;
    if (!ReadDecimalNumber(value, nonZero)) {
        throw SettingsValueError(Quoted(value) + " is not a valid boolean value");
    }
    return nonZero;
}

int ParseSettingsInteger(std::string_view value) {
    bool negative = false;
    std::string_view digits;
    if (!SplitWholeNumber(value, negative, digits)) {
        throw SettingsValueError(Quoted(value) + " is not a valid integer value");
    }
    // Accumulate only up to the upper bound: any longer number is clamped the same way.
    long long magnitude = 0;
    for (const char c : digits) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > kMaxSettingsCount) {
            break;
        }
    }
    if (negative || magnitude < kMinSettingsCount) {
        return kMinSettingsCount;
    }
    return magnitude > kMaxSettingsCount ? kMaxSettingsCount : static_cast<int>(magnitude);
}

std::string EncodeSettingsBoolean(bool value) {
    return value ? "-1" : "0";
}

std::vector<std::string> SettingsFileLines(const SettingsTarget& target) {
    std::vector<std::string> entries;
    entries.reserve(kEntries.size());
    for (const Entry& entry : kEntries) {
        std::string value;
        switch (entry.kind) {
            case EntryKind::InputFolder:
            case EntryKind::Text:
            case EntryKind::SynonymList:
                value = target.Text(static_cast<SettingsText>(entry.which));
                CheckTagValue(entry.tag, value, TagValueLines::Single);
                break;
            case EntryKind::MultiLine:
                value = StripTrailingCrLf(
                    WithCrLfLineBreaks(target.Text(static_cast<SettingsText>(entry.which))));
                CheckTagValue(entry.tag, value, TagValueLines::Multi);
                break;
            case EntryKind::CheckBox:
            case EntryKind::LaterCheckBox:
                value = EncodeSettingsBoolean(
                    target.CheckBox(static_cast<SettingsCheckBox>(entry.which)));
                break;
            case EntryKind::Count:
                value = ToDecimal(target.Count(static_cast<SettingsCount>(entry.which)));
                break;
            case EntryKind::Level:
                value = EncodeSettingsBoolean(target.LevelRadio(entry.which));
                break;
            case EntryKind::SynonymSource:
                value = ToDecimal(target.SynonymSourceValue());
                break;
        }
        entries.push_back(TagEntry(entry.tag, value));
    }
    return entries;
}

void SaveSettingsFile(const std::filesystem::path& path, const SettingsTarget& target) {
    WriteTagDocument(path, SettingsFileLines(target));
}

bool LoadSettingsFile(const std::filesystem::path& path, SettingsTarget& target) {
    if (KindOfFile(path) == FileKind::Missing) {
        return false;
    }
    // Anything else is read, so that a folder, a FIFO or an unreadable file is refused with a
    // message naming it rather than taken for a missing file.
    TagReader reader = TagReader::FromFile(path);
    ApplyEntries(reader, target);
    return true;
}

void ApplySettingsDocument(std::string text, SettingsTarget& target) {
    TagReader reader(std::move(text));
    ApplyEntries(reader, target);
}

}  // namespace pf
