#pragma once

// Filling the source article list from a folder: every .txt file below it, a subfolder's files
// listed where the subfolder comes among its folder's entries.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/RunObserver.h"

namespace pf {

// Appends a checked row for every .txt file in the folder and, recursively, its subfolders.
// Hidden entries are skipped (names beginning with "." here; the attribute rule on Windows),
// and so are symbolic links. Services the user interface before each entry and after each
// row. Returns false when the observer cancelled the scan (the rows so far stay). Throws
// FileError naming the file or folder that cannot be read; the rows so far stay.
bool ScanArticleFolder(const std::string& folder, ScanObserver& observer);

// The file's first line that is not empty, as it stands (a line of spaces counts), or an
// empty text. Reads only as far as that line. Throws FileError when the file cannot be read.
std::string ReadFirstLine(const std::filesystem::path& path);

// True when the bytes look like no text at all: they hold a NUL byte, or more than a third of
// them are control characters other than the tab, the line breaks and the form feed (text
// in any 8-bit code page or UTF-8 has next to none). Empty bytes are text, and UTF-16 behind
// its byte-order mark is judged by the text it holds.
bool LooksBinary(std::string_view bytes);

// LooksBinary on the file's first 16 KiB. False when the file cannot be read: whoever reads it
// next names that error.
bool FileLooksBinary(const std::filesystem::path& path);

// Windows' rule for the entries a scan takes: only the read-only, system, directory, archive
// and 0x40 attribute bits may be set.
bool IsTakenByAttributes(std::uint32_t attributes);

// True when the extension, from the last dot of the name, is ".txt" in any ASCII case.
bool HasTxtExtension(std::string_view fileName);

// The order in which a folder's entries are scanned where the file system gives no order of
// its own: by name with ASCII letters compared as capitals (the order of NTFS), ties broken by
// the bytes.
bool ScanOrderLess(std::string_view a, std::string_view b);

}  // namespace pf
