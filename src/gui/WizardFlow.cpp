/*
 * Works out where Next and Back lead in the wizard from the page shown and the three chosen
 * actions, and words the note about synonym input. Nothing is stored between calls, so a route
 * changed in one switch needs its mirror in the other. With only insert chosen, Next goes 0, 5, 6,
 * 7 and Back returns 7, 6, 5, 0.
 */
#include "gui/WizardFlow.h"

namespace pf {

int NextWizardPage(int page, WizardActions a) {
    switch (page) {
        case kPageWelcomeActions:
            return a.swap ? kPageSwap : a.synonym ? kPageSynonymManager : kPageInsertionHeaders;
        case kPageSwap:
            return a.synonym ? kPageSynonymManager : a.insert ? kPageInsertionHeaders : kPageFinish;
        case kPageKeywordsToIgnore:
            return a.insert ? kPageInsertionHeaders : kPageFinish;
        case kPageSynonymManager:
        case kPageReplacementLevel:
        case kPageInsertionHeaders:
        case kPageInsertionTextBlocks:
            // Relies on consecutive enumerators within a group of pages, as 2, 3, 4 are.
            return page + 1;
        default:
            return page;
    }
}

int BackWizardPage(int page, WizardActions a) {
    switch (page) {
        case kPageSynonymManager:
            return a.swap ? kPageSwap : kPageWelcomeActions;
        case kPageInsertionHeaders:
            return a.synonym ? kPageKeywordsToIgnore : a.swap ? kPageSwap : kPageWelcomeActions;
        case kPageFinish:
            // With insert and synonym both off, swap is the action left, since one had to be
            // chosen.
            return a.insert    ? kPageInsertionTextBlocks
                   : a.synonym ? kPageKeywordsToIgnore
                               : kPageSwap;
        case kPageSwap:
        case kPageReplacementLevel:
        case kPageKeywordsToIgnore:
        case kPageInsertionTextBlocks:
            return page - 1;
        default:
            return page;
    }
}

std::optional<std::string> ActionNote(WizardActions a, bool withNotePrefix) {
    // Swap matters only with synonym on, where it decides which files synonym replacement reads.
    if (!a.synonym) {
        return std::nullopt;
    }
    const std::string prefix = withNotePrefix ? "NOTE: " : "";
    return prefix + (a.swap ? "The input files for synonym replacement will be the output files of "
                              "the swap process."
                            : "The input files for synonym replacement will be the initial "
                              "selected articles.");
}

}  // namespace pf
