#pragma once

// The current synonym list as the synonym manager page edits it: its path and its groups,
// loaded at start-up and at every switch, written back whole after every edit.

#include <filesystem>
#include <functional>
#include <string>

#include "wordlists/SortedCheckList.h"

namespace pf {

class SynonymList {
public:
    // Records the path of the current list for the next start (the branding file's
    // SynFileName); may do nothing.
    using StoreSynFileNameFunction = std::function<void(const std::string& path)>;

    explicit SynonymList(std::filesystem::path appFolder,
                         StoreSynFileNameFunction storeSynFileName = {});

    // The app folder's synonyms.syn, used wherever an empty path would be set.
    std::string DefaultPath() const;

    // The full path of the current list; never empty after StartupLoad.
    const std::string& SynonymListPath() const { return synonymListPath_; }

    SortedCheckList& Groups() { return groups_; }
    const SortedCheckList& Groups() const { return groups_; }

    void SetStoreSynFileName(StoreSynFileNameFunction storeSynFileName);

    // Takes the list named by the branding file (or the default one when that is empty) and
    // loads its lines when the file exists. Does not record the path. Throws FileError when an
    // existing file cannot be read.
    void StartupLoad(const std::string& synFileNameFromBranding);

    // Makes another file the current list: sets the path (empty: the default one), records it
    // through StoreSynFileName, clears the groups and loads the file when it exists. Throws
    // FileError when an existing file cannot be read (the groups are then empty).
    void SwitchSynonymList(const std::string& path);

    // SwitchSynonymList in two halves, so that the reading and sorting of a large list runs
    // beside the window. PrepareSwitch reads and sorts the file (the default one for an empty
    // path) and touches nothing of this list, so it may run on any thread; it throws FileError
    // when an existing file cannot be read. AdoptSwitch then makes the prepared list the
    // current one and records its path, on the thread that owns this list.
    struct PreparedSwitch {
        std::string path;
        SortedCheckList groups;
    };
    PreparedSwitch PrepareSwitch(const std::string& path) const;
    void AdoptSwitch(PreparedSwitch prepared);

    // Writes the groups in list order to SynonymListPath, replacing the file whole or not at
    // all. Throws FileError naming the file; the groups keep their state. A file that could
    // not be read at start-up is never written over.
    void SaveSynonymList() const;

private:
    void LoadIfExists();

    std::filesystem::path appFolder_;
    StoreSynFileNameFunction storeSynFileName_;
    std::string synonymListPath_;
    SortedCheckList groups_;
    // Set when the current file exists but could not be read: saving would then write the
    // groups shown (none) over it, so saving is refused until another list is in force.
    bool unread_ = false;
};

}  // namespace pf
