#pragma once

// Text the user types (UTF-8) going into a word list that may be written in the Windows-1252
// code page: a list keeps one encoding, so typed letters are stored in the list's own.

#include <filesystem>
#include <string>

#include "common/Encoding.h"
#include "wordlists/SortedCheckList.h"

namespace pf {

// The encoding of a list's file as its lines stand: Windows-1252 once one of them is not
// UTF-8, otherwise UTF-8 (a list of pure ASCII counts as UTF-8).
TextEncoding ListEncoding(const SortedCheckList& list);

// `typed` as it is stored in `list`: unchanged for a UTF-8 list; for a Windows-1252 list each
// part between slashes that holds letters beyond ASCII is encoded in that code page, and the
// parts that are not UTF-8 (kept from the file as they were) stay as they are. Throws
// std::invalid_argument naming the text and `file` when the code page has no place for a letter.
std::string TypedTextForList(const std::string& typed, const SortedCheckList& list,
                             const std::filesystem::path& file);
// The same for a list of a known encoding.
std::string TypedTextInEncoding(const std::string& typed, TextEncoding listEncoding,
                                const std::filesystem::path& file);

}  // namespace pf
