#pragma once

// The replacement level page: how many words the synonym replacement replaces, and how many
// copies of each article it makes.

#include <QWidget>
#include <array>

class QButtonGroup;
class QCheckBox;
class QRadioButton;
class QSpinBox;

namespace pf {

struct JobSettings;

class ReplacementLevelPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLevelCount = 6;

    explicit ReplacementLevelPage(QWidget* parent = nullptr);

    // Level 0 to 5; any other level is never checked.
    bool LevelRadio(int level) const;
    // true checks this box and clears the others; false clears only this one, so that no
    // box may be checked at all.
    void SetLevelRadio(int level, bool checked);

    QSpinBox& CopiesSpin() const { return *edtCopies; }
    // "Keep capitals of replaced words".
    QCheckBox& KeepCaseBox() const { return *chkKeepCase; }
    void ReadInto(JobSettings& settings) const;

private:
    std::array<QRadioButton*, kLevelCount> rbtPerc{};
    QButtonGroup* levelGroup_ = nullptr;
    QSpinBox* edtCopies = nullptr;
    QCheckBox* chkKeepCase = nullptr;
};

}  // namespace pf
