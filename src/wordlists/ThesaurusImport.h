#pragma once

// Importing a thesaurus into a synonym list: its groups join the list, the user's own lines
// stay as written, and the list is written sorted, whole or not at all.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/ByteOrderMark.h"
#include "common/Encoding.h"
#include "wordlists/Thesaurus.h"

namespace pf {

struct ThesaurusImportResult {
    std::size_t added = 0;
    std::size_t skipped = 0;
    // A word for the user beside the counts (no function-word list applied); empty when none.
    std::string notice;
};

struct MergedList {
    std::vector<std::string> lines;  // the list's lines, then the groups added, unsorted
    ThesaurusImportResult result;
};

// The groups (UTF-8) merged into a list's lines: the words the list already holds stay with
// the user's groups, so a group whose headword a line already holds is skipped, and the others
// lose every member the list already holds (a group left with fewer than two is skipped). A
// group the list's encoding cannot hold is skipped too. Words compare ignoring case.
MergedList MergeThesaurusGroups(std::vector<std::string> listLines, TextEncoding listEncoding,
                                const std::vector<std::vector<std::string>>& groups);

struct ThesaurusImportRequest {
    std::filesystem::path thesaurus;
    std::filesystem::path list;  // created when missing
    // More function words, one a line, for a language the program has no list of.
    std::optional<std::filesystem::path> stopWordsFile;
    ProgressFunction progress;
    // The headwords' most common senses, where a dictionary of the language knows them.
    // (Initialized, so that a request written without it stays a complete one.)
    PreferredSenseFunction preferredSense{};
};

// True for a language that writes its nouns with capitals, so that its groups keep them.
bool WritesNounsWithCapitals(std::string_view language);

// An import worked out and not yet written: the list as it will be, and what it adds.
struct PreparedThesaurusImport {
    std::filesystem::path list;
    std::vector<std::string> lines;  // unsorted; WritePreparedImport sorts them
    ThesaurusImportResult result;
    ByteOrderMark listMark = ByteOrderMark::None;  // the list is written back in its form
};

// Everything ImportThesaurus does short of writing the list, so a caller can say how many
// groups it will add before anything changes. Throws as ImportThesaurus does.
PreparedThesaurusImport PrepareThesaurusImport(const ThesaurusImportRequest& request);

// Writes the prepared list sorted as the synonym page keeps it, whole or not at all.
void WritePreparedImport(PreparedThesaurusImport prepared);

// Reads the thesaurus, builds its groups (the stop words of its language, chosen by its file
// name, plus the given file; capitals kept where the language writes them), merges them into
// the list and writes the list sorted as the synonym page keeps it. Without a function-word
// list for the thesaurus the import still runs and the result's notice says so. Nothing is
// written when anything fails. Throws ThesaurusError or FileError with a message naming the
// file.
ThesaurusImportResult ImportThesaurus(const ThesaurusImportRequest& request);

}  // namespace pf
