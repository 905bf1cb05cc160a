#include "gui/ReplacementLevelPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <iterator>

#include "engine/JobSettings.h"
#include "gui/PageWidgets.h"
#include "lexicon/WordNetFiles.h"

namespace pf {

namespace {

const char* const kLevelCaptions[ReplacementLevelPage::kLevelCount] = {
    "Level &0 (No replacement)",
    "Level &1 (15%) (Recommended)",
    "Level &2 (30%)",
    "Level &3 (45%)",
    "Level &4 (60%)",
    "Level &5 (75%) (Not recommended. Need user intervention)",
};

// In the order of the values of SynonymSource.
const char* const kSynonymSourceCaptions[] = {
    "the synonym list",
    "the English dictionary",
    "both: the list first, then the dictionary",
};
constexpr int kSynonymSourceCount = static_cast<int>(std::size(kSynonymSourceCaptions));
static_assert(static_cast<int>(SynonymSource::Both) == kSynonymSourceCount - 1);

bool IsLevel(int level) {
    return level >= 0 && level < ReplacementLevelPage::kLevelCount;
}

}  // namespace

ReplacementLevelPage::ReplacementLevelPage(bool wordNetInstalled, QWidget* parent)
    : ReplacementLevelPage(wordNetInstalled, LanguageModelPlace::FromProcess(), parent) {}

ReplacementLevelPage::ReplacementLevelPage(bool wordNetInstalled, LanguageModelPlace place,
                                           QWidget* parent)
    : QWidget(parent), wordNetInstalled_(wordNetInstalled) {
    setObjectName(QStringLiteral("stsReplacementLevel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading("Replacement Level", this));
    layout->addWidget(
        new QLabel(Q("Select the percentage of words to be automatically replaced:"), this));
    levelGroup_ = new QButtonGroup(this);
    for (int level = 0; level < kLevelCount; ++level) {
        auto* radio = new QRadioButton(Q(kLevelCaptions[level]), this);
        radio->setObjectName(QStringLiteral("rbtPerc%1").arg(level));
        levelRadios_[static_cast<std::size_t>(level)] = radio;
        levelGroup_->addButton(radio, level);
        layout->addWidget(radio);
    }
    levelRadios_[1]->setChecked(true);
    connect(levelGroup_, &QButtonGroup::buttonToggled, this, [this] { KeepTabStopOnChecked(); });
    KeepTabStopOnChecked();
    auto* copies = new QHBoxLayout;
    copiesSpin_ = CountSpin("edtCopies", this);
    copies->addWidget(LabelFor("Copies to Make:", copiesSpin_, this));
    copies->addWidget(copiesSpin_);
    copies->addStretch(1);
    layout->addSpacing(8);
    layout->addLayout(copies);
    // A fresh window keeps capitals; a settings file written before the box existed unticks it.
    keepCaseBox_ = new QCheckBox(Q("&Keep capitals of replaced words"), this);
    keepCaseBox_->setObjectName(QStringLiteral("chkKeepCase"));
    keepCaseBox_->setChecked(FreshWindowJobSettings(wordNetInstalled).KeepCase);
    layout->addWidget(keepCaseBox_);
    spintaxBox_ = new QCheckBox(Q("Also &write each article as spintax"), this);
    spintaxBox_->setObjectName(QStringLiteral("chkSpintax"));
    spintaxBox_->setToolTip(
        Q("Beside its copies, \"name spintax.txt\" holds every word a copy could replace as "
          "{word|synonym|...}"));
    layout->addWidget(spintaxBox_);

    auto* source = new QHBoxLayout;
    synonymSourceCombo_ = Named(new QComboBox(this), "cmbSynonymSource");
    for (const char* caption : kSynonymSourceCaptions) {
        synonymSourceCombo_->addItem(Q(caption));
    }
    synonymSourceCombo_->setCurrentIndex(
        static_cast<int>(FreshWindowJobSettings(wordNetInstalled).Source));
    source->addWidget(LabelFor("Synonyms from:", synonymSourceCombo_, this));
    source->addWidget(synonymSourceCombo_);
    source->addStretch(1);
    layout->addSpacing(8);
    layout->addLayout(source);
    synonymSourceHint_ = Named(new QLabel(QString::fromStdString(WordNetMissingMessage()), this),
                               "lblSynonymSourceHint");
    synonymSourceHint_->setWordWrap(true);
    synonymSourceHint_->setVisible(!wordNetInstalled);
    layout->addWidget(synonymSourceHint_);
    connect(synonymSourceCombo_, &QComboBox::currentIndexChanged, this,
            [this] { UpdateSynonymSourceEnabled(); });
    UpdateSynonymSourceEnabled();
    modelChooser_ = new LanguageModelChooser(std::move(place), this);
    layout->addSpacing(8);
    layout->addWidget(modelChooser_);
    layout->addStretch(1);
}

void ReplacementLevelPage::KeepTabStopOnChecked() {
    // The levels are one Tab stop, on the checked level, so that Space there keeps the choice;
    // the arrow keys move between them. With none checked, the stop is on the first.
    QAbstractButton* stop = levelGroup_->checkedButton();
    if (stop == nullptr) {
        stop = levelRadios_[0];
    }
    for (QRadioButton* radio : levelRadios_) {
        radio->setFocusPolicy(radio == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void ReplacementLevelPage::UpdateSynonymSourceEnabled() {
    // Without WordNet only the list can be used. A settings file that chose the dictionary
    // still shows its choice, and the user can still go back to the list from it.
    synonymSourceCombo_->setEnabled(wordNetInstalled_ ||
                                    SynonymSourceValue() != static_cast<int>(SynonymSource::List));
}

int ReplacementLevelPage::SynonymSourceValue() const {
    return synonymSourceCombo_->currentIndex();
}

void ReplacementLevelPage::SetSynonymSourceValue(int value) {
    if (value >= 0 && value < kSynonymSourceCount) {
        synonymSourceCombo_->setCurrentIndex(value);
    }
}

bool ReplacementLevelPage::LevelRadio(int level) const {
    return IsLevel(level) && levelRadios_[static_cast<std::size_t>(level)]->isChecked();
}

void ReplacementLevelPage::SetLevelRadio(int level, bool checked) {
    if (!IsLevel(level)) {
        return;
    }
    QRadioButton* radio = levelRadios_[static_cast<std::size_t>(level)];
    if (checked) {
        radio->setChecked(true);  // the exclusive group clears the other five
    } else if (radio->isChecked()) {
        // An exclusive group never lets its checked box go: step out of it for a moment, so
        // that a file with no level leaves no box checked.
        levelGroup_->setExclusive(false);
        radio->setChecked(false);
        levelGroup_->setExclusive(true);
    }
}

void ReplacementLevelPage::ReadInto(JobSettings& settings) const {
    settings.ReplacementLevel.reset();
    for (int level = 0; level < kLevelCount; ++level) {
        if (LevelRadio(level)) {
            settings.ReplacementLevel = level;
        }
    }
    settings.Copies = copiesSpin_->value();
    settings.KeepCase = keepCaseBox_->isChecked();
    settings.WriteSpintax = spintaxBox_->isChecked();
    settings.Source = static_cast<SynonymSource>(SynonymSourceValue());
    settings.LanguageModel = modelChooser_->LanguageModel();
}

}  // namespace pf
