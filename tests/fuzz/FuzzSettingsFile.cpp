/*
 * Loads arbitrary bytes as a settings document, checks the limits of the numbers, then saves the
 * values and loads them again to see that they survive. The values live in an in-memory target
 * that stands in for the window. Two targets are used: the first holds what the input gave, the
 * second starts fresh, so what it holds afterwards can only come from its defaults or the saved
 * lines.
 */
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "FuzzTargets.h"
#include "common/TextFile.h"
#include "config/SettingsFile.h"
#include "config/TagDocument.h"

namespace pf::fuzz {

namespace {

// The wizard's values, without a window: scanning and switching lists are left out, since
// they read the disk.
class ValuesTarget : public SettingsTarget {
public:
    std::map<SettingsText, std::string> texts;
    std::map<SettingsCheckBox, bool> boxes;
    std::array<bool, 6> levels{};
    // Count reads with at(), which throws for a missing key, so these three need a value before
    // anything is loaded.
    std::map<SettingsCount, int> counts{{SettingsCount::ParagraphsPerArticle, 1},
                                        {SettingsCount::ArticlesToWrite, 1},
                                        {SettingsCount::Copies, 1}};

    std::string Text(SettingsText which) const override {
        const auto it = texts.find(which);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetText(SettingsText which, const std::string& value) override { texts[which] = value; }
    void ScanInputFolder(const std::string&) override {}
    bool CheckBox(SettingsCheckBox which) const override {
        const auto it = boxes.find(which);
        return it != boxes.end() && it->second;
    }
    void SetCheckBox(SettingsCheckBox which, bool checked) override { boxes[which] = checked; }
    bool LevelRadio(int level) const override { return levels[static_cast<std::size_t>(level)]; }
    void SetLevelRadio(int level, bool checked) override {
        // Works like a group of radio buttons: checking one level clears the others, while
        // unchecking touches just its own. The level is used as an index unchecked, so it has to
        // be 0 to 5.
        if (checked) {
            levels.fill(false);
        }
        levels[static_cast<std::size_t>(level)] = checked;
    }
    int Count(SettingsCount which) const override { return counts.at(which); }
    void SetCount(SettingsCount which, int value) override { counts[which] = value; }
    int SynonymSourceValue() const override { return synonymSource; }
    void SetSynonymSourceValue(int value) override { synonymSource = value; }
    void SwitchSynonymList(const std::string&) override {}

    int synonymSource = 0;
};

// Relies on the order of the enumeration: Header and whatever follows it count as memos.
bool IsMemo(SettingsText which) {
    return which >= SettingsText::Header;
}

// Loads what the lines say into a fresh target; false when a value does not convert.
bool LoadInto(const std::string& document, ValuesTarget& target) {
    try {
        ApplySettingsDocument(document, target);
        // Other exceptions are not caught here, so they end the fuzz run as a failure.
        return true;
    } catch (const SettingsValueError&) {
        return false;
    }
}

}  // namespace

int FuzzSettingsFile(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ValuesTarget loaded;
    // The result is ignored on purpose: even after a refused value, what the target holds must
    // keep the limits below.
    LoadInto(JoinLinesCrLf(SplitLines(bytes)), loaded);
    for (const auto& [which, count] : loaded.counts) {
        Require(count >= kMinSettingsCount && count <= kMaxSettingsCount, "counts are clamped");
    }
    Require(loaded.synonymSource >= 0 && loaded.synonymSource <= kMaxSettingsSynonymSource,
            "the synonym source is one of its values");

    // Whatever was loaded is either refused by the save or comes back whole from the file it
    // is saved to: no value can cut an entry short or add one.
    std::vector<std::string> lines;
    try {
        lines = SettingsFileLines(loaded);
    } catch (const TagValueError&) {
        return 0;
    }
    ValuesTarget reloaded;
    Require(LoadInto(JoinLinesCrLf(lines), reloaded), "a saved file loads without an error");
    // Text gives an empty string for an absent entry, so an empty text may be left out of the file
    // and still pass.
    for (const auto& [which, text] : loaded.texts) {
        // A memo is compared without its trailing line break; other texts must match exactly.
        const std::string expected = IsMemo(which) ? StripTrailingCrLf(text) : text;
        Require(reloaded.Text(which) == expected, "every text comes back");
    }
    for (const auto& [which, checked] : loaded.boxes) {
        Require(reloaded.CheckBox(which) == checked, "every box comes back");
    }
    Require(reloaded.levels == loaded.levels, "the level comes back");
    Require(reloaded.counts == loaded.counts, "every count comes back");
    Require(reloaded.synonymSource == loaded.synonymSource, "the synonym source comes back");
    return 0;
}

}  // namespace pf::fuzz
