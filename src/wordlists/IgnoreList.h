#pragma once

// The keywords to ignore as their page edits them: the app folder's ignorekwds.dat, loaded at
// start-up and written back whole after every change.

#include <filesystem>
#include <string>
#include <string_view>

#include "wordlists/SortedCheckList.h"

namespace pf {

class IgnoreList {
public:
    explicit IgnoreList(std::filesystem::path appFolder);

    std::filesystem::path FilePath() const { return appFolder_ / "ignorekwds.dat"; }

    SortedCheckList& Keywords() { return keywords_; }
    const SortedCheckList& Keywords() const { return keywords_; }

    // Loads the file's lines when it exists. Throws FileError when it cannot be read.
    void StartupLoad();

    // Trims text; when it is not empty and not yet listed (ignoring case) adds it and selects
    // it. Saves in every case. Returns whether it added. A failed save throws FileError after
    // the keyword has been added. Typed text (UTF-8) goes into the file in the file's own
    // encoding; text that encoding cannot hold throws std::invalid_argument, and nothing
    // changes.
    bool AddIgnoredKeyword(std::string_view text);

    // Deletes the checked keywords, then saves.
    void RemoveCheckedKeywords();

    // Writes the keywords in list order, replacing the file whole or not at all. Throws
    // FileError naming the file; a file that could not be read is never written over.
    void SaveIgnoreList() const;

private:
    std::filesystem::path appFolder_;
    SortedCheckList keywords_;
    // Set while the file exists but could not be read, so that a save never writes the
    // keywords shown (none) over it.
    bool unread_ = false;
};

}  // namespace pf
