#pragma once

// The wizard's page order. Which pages a user visits depends only on the page shown and the
// three actions chosen on the first page, so the flow is kept apart from the widgets.

#include <optional>
#include <string>

namespace pf {

enum WizardPage : int {
    kPageWelcomeActions = 0,
    kPageSwap = 1,
    kPageSynonymManager = 2,
    kPageReplacementLevel = 3,
    kPageKeywordsToIgnore = 4,
    kPageInsertionHeaders = 5,
    kPageInsertionTextBlocks = 6,
    kPageFinish = 7,
};

inline constexpr int kWizardPageCount = 8;

struct WizardActions {
    bool swap = false;
    bool synonym = false;
    bool insert = false;
};

// The page Next leads to. On the first page the caller has already checked the folders and that
// an action is chosen.
int NextWizardPage(int page, WizardActions actions);

// The page Back leads to; the first page stays where it is.
int BackWizardPage(int page, WizardActions actions);

inline bool BackEnabledOn(int page) {
    return page != kPageWelcomeActions;
}
inline bool NextEnabledOn(int page) {
    return page != kPageFinish;
}

// The note on the last page after one of the action boxes was set, or nullopt when the note
// keeps its text. withNotePrefix is false for the swap box and true for the other two, so the
// wording tells which box was set last.
std::optional<std::string> ActionNote(WizardActions actions, bool withNotePrefix);

}  // namespace pf
