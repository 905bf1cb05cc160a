#pragma once

// The dictionary the lexicon's tests read: Debian's WordNet as installed (the build's
// dependencies bring it), its compact cache kept in the build folder; and a WordNet of a few
// words written by a test, for what the real one cannot show (damaged files, changed files).

#include <filesystem>
#include <memory>
#include <string>

#include "lexicon/EnglishDictionary.h"
#include "support/RequireWordNet.h"
#include "support/TempDir.h"

namespace pf::test {

// The installed WordNet's dictionary, opened once for the test program; skips the test when
// WordNet is not installed.
const EnglishDictionary& InstalledDictionary();

// Writes a WordNet of a few words into `folder`: "car", "auto" and "automobile" (one noun
// sense), "run" (a verb and a noun) and "big"/"large" (an adjective), with "ran" as an
// irregular form.
void WriteTinyWordNet(const std::filesystem::path& folder);

}  // namespace pf::test
