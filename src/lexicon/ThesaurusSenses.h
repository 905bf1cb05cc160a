#pragma once

// What the dictionary tells a thesaurus import: for an English thesaurus, the words of each
// headword's most frequent WordNet sense, so the import keeps that sense's line.

#include <filesystem>

#include "wordlists/Thesaurus.h"

namespace pf {

// For a thesaurus of English (by its file name) on a machine with WordNet, the words of a
// headword's most frequent sense; otherwise no function, and the import keeps each
// headword's first line. The dictionary opens at the first headword asked for.
PreferredSenseFunction EnglishPreferredSense(const std::filesystem::path& thesaurus);

}  // namespace pf
