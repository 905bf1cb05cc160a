#pragma once

// Where the English dictionary's data comes from: Debian's WordNet (wordnet-base and
// wordnet-sense-index put their files in /usr/share/wordnet), and where the compact form the
// program makes of it is kept between runs.

#include <filesystem>
#include <span>
#include <string>

#include "common/FileError.h"

namespace pf {

// The dictionary cannot be used: WordNet is missing, or one of its files is damaged. The
// message names the file (or the packages to install) and what is wrong; every caller that
// shows a file's error shows it.
class LexiconError : public FileError {
public:
    using FileError::FileError;
};

// /usr/share/wordnet.
std::filesystem::path DefaultWordNetFolder();

// The user's cache folder (UserCacheFolder): $XDG_CACHE_HOME/parafold, or ~/.cache/parafold;
// empty when there is none, and then the tables are not kept.
std::filesystem::path DefaultLexiconCacheFolder();

// The files of the folder the dictionary reads; the rest of the packages (cntlist, the verb
// frames) it does without.
std::span<const char* const> WordNetFileNames();

// Whether every file the dictionary reads is in the folder.
bool WordNetInstalled(const std::filesystem::path& folder = DefaultWordNetFolder());

// What the user is told when WordNet is missing: the Debian packages to install.
std::string WordNetMissingMessage();

}  // namespace pf
