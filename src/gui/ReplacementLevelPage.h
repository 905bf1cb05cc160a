#pragma once

// The replacement level page: how many words the synonym replacement replaces, how many
// copies of each article it makes, and where the synonyms come from.

#include <QWidget>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

#include "gui/LanguageModelChooser.h"

namespace pf {

struct JobSettings;

class ReplacementLevelPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLevelCount = 6;

    // wordNetInstalled: whether the English dictionary can be used on this machine. A fresh
    // page takes its synonyms from the dictionary when it can, otherwise from the list.
    explicit ReplacementLevelPage(bool wordNetInstalled, QWidget* parent = nullptr);
    // The same with the language models kept and fetched at `place`.
    ReplacementLevelPage(bool wordNetInstalled, LanguageModelPlace place,
                         QWidget* parent = nullptr);

    // Level 0 to 5; any other level is never checked.
    bool LevelRadio(int level) const;
    // true checks this box and clears the others; false clears only this one, so that no
    // box may be checked at all.
    void SetLevelRadio(int level, bool checked);

    QSpinBox& CopiesSpin() const { return *copiesSpin_; }
    // "Keep capitals of replaced words".
    QCheckBox& KeepCaseBox() const { return *keepCaseBox_; }
    QCheckBox& SpintaxBox() const { return *spintaxBox_; }
    // "Synonyms from:", as the numbers of pf::SynonymSource.
    int SynonymSourceValue() const;
    // Any other value is ignored.
    void SetSynonymSourceValue(int value);
    // "Judge replacements with:", and the model's download.
    LanguageModelChooser& ModelChooser() const { return *modelChooser_; }
    void ReadInto(JobSettings& settings) const;

private:
    std::array<QRadioButton*, kLevelCount> levelRadios_{};
    QButtonGroup* levelGroup_ = nullptr;
    QSpinBox* copiesSpin_ = nullptr;
    QCheckBox* keepCaseBox_ = nullptr;
    QCheckBox* spintaxBox_ = nullptr;
    QComboBox* synonymSourceCombo_ = nullptr;
    QLabel* synonymSourceHint_ = nullptr;
    LanguageModelChooser* modelChooser_ = nullptr;
    bool wordNetInstalled_ = false;

    void UpdateSynonymSourceEnabled();
    void KeepTabStopOnChecked();
};

}  // namespace pf
