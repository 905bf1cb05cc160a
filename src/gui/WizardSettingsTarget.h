#pragma once

// The wizard's pages as one settings target: a settings file loads into and saves from the
// controls of the page that holds each value, and a run takes its options from them.

#include <optional>
#include <string>
#include <vector>

#include "config/SettingsTarget.h"
#include "engine/JobSettings.h"

namespace pf {

class InsertionHeadersPage;
class InsertionTextBlocksPage;
class ReplacementLevelPage;
class SwapPage;
class SynonymList;
class SynonymManagerPage;
class WelcomeActionsPage;

struct WizardPages {
    WelcomeActionsPage* welcomeActions = nullptr;
    SwapPage* swap = nullptr;
    SynonymManagerPage* synonymManager = nullptr;
    ReplacementLevelPage* replacementLevel = nullptr;
    InsertionHeadersPage* insertionHeaders = nullptr;
    InsertionTextBlocksPage* insertionTextBlocks = nullptr;
};

// Scanning the input folder is long work its owner runs, so ScanInputFolder stays open.
class WizardSettingsTarget : public SettingsTarget {
public:
    void SetDocumentEncoding(TextEncoding encoding) override;
    std::string Text(SettingsText which) const override;
    void SetText(SettingsText which, const std::string& value) override;
    bool CheckBox(SettingsCheckBox which) const override;
    void SetCheckBox(SettingsCheckBox which, bool checked) override;
    bool LevelRadio(int level) const override;
    void SetLevelRadio(int level, bool checked) override;
    int Count(SettingsCount which) const override;
    void SetCount(SettingsCount which, int value) override;
    int SynonymSourceValue() const override;
    void SetSynonymSourceValue(int value) override;
    void SwitchSynonymList(const std::string& path) override;

    // The options of a run as the controls hold them now.
    JobSettings CurrentJobSettings() const;
    // The source article list, with its check marks, in list order.
    const std::vector<SourceArticle>& SourceArticles() const;
    const std::string& SynonymListPath() const;

protected:
    // Call once the pages exist, before any other member is used.
    void AttachPages(const WizardPages& pages, const SynonymList& synonymList);
    const WizardPages& Pages() const { return pages_; }

private:
    WizardPages pages_;
    const SynonymList* synonymList_ = nullptr;
    // The memos follow the encoding of the settings file they were loaded from (none before a
    // file is loaded). The one-line fields name files and a file-name prefix: they keep the
    // file system's bytes.
    std::optional<TextEncoding> memoEncoding_;
};

}  // namespace pf
