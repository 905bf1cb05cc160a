#pragma once

// The program's text files: 8-bit bytes, or text behind a byte-order mark that is read as its
// text in UTF-8 (see common/ByteOrderMark.h). Reading splits at CR LF, a lone CR or a lone LF;
// a last line without a break counts, a final break adds no empty line, and a NUL byte ends
// the text. Writing puts CR LF after every line, the last one included, so an empty list gives
// an empty file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "common/ByteOrderMark.h"
#include "common/LargeTables.h"

namespace pf {

// The text of a file's bytes: the text-file rules end it at the first NUL byte.
inline std::string_view UpToNul(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

// Calls visit(line) for every line of the bytes by the text-file rules: the text ends at its
// first NUL byte, a line at CR, LF or CR LF, and a last line without a break counts when it is
// not empty.
template <typename Visit>
void ForEachLine(std::string_view bytes, Visit&& visit) {
    bytes = UpToNul(bytes);
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            visit(bytes.substr(start, i - start));
            i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) {
        visit(bytes.substr(start));
    }
}

std::vector<std::string> SplitLines(std::string_view bytes);

// Every line followed by CR LF.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// JoinLinesCrLf(SplitLines(bytes)), without a string for every line.
std::string WithCrLfLineEnds(std::string_view bytes);
// The same in place, without a second copy of a large text.
void ToCrLfLineEnds(std::string& bytes);

// Settings and branding files hold a few kilobytes; anything past this is not one of them and
// is not read into memory.
inline constexpr std::uint64_t kMaxDocumentFileSize = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kUnlimitedFileSize = std::numeric_limits<std::uint64_t>::max();

enum class FileKind {
    Missing,  // nothing at the path (or a folder on the way is missing)
    Regular,  // a regular file, or a link to one
    Folder,
    Special,  // a FIFO, a device, a socket: reading one may block or never end
    Unknown,  // the path could not be looked at; reading it reports the system's reason
};

// What the path names, looked up without opening it.
FileKind KindOfFile(const std::filesystem::path& path);

// Whether the path names a regular file no larger than maxBytes: the files the program reads
// as articles, word lists, settings and branding files.
bool IsReadableRegularFile(const std::filesystem::path& path,
                           std::uint64_t maxBytes = kUnlimitedFileSize);

// Throws FileError when the path names a folder, a FIFO, a device or a socket, so that a
// reader refuses it before opening it; a missing path passes, for the open to report.
void RefuseNonRegularFile(const std::filesystem::path& path);

// The whole file as bytes. Only a regular file is read; a FIFO or a device is refused before
// it is opened ("... is not a regular file"), and a file larger than maxBytes is refused
// without being read. Throws FileError naming the file when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path,
                          std::uint64_t maxBytes = kUnlimitedFileSize);
// The same into memory for large tables (see common/LargeTables.h), for a file of many
// megabytes that is only read through once.
LargeString ReadLargeFileBytes(const std::filesystem::path& path,
                               std::uint64_t maxBytes = kUnlimitedFileSize);
// The same read a megabyte at a time, calling betweenPieces before each piece: a caller that
// may have to give up on a large file (a Stop) throws from it.
LargeString ReadLargeFileBytes(const std::filesystem::path& path,
                               const std::function<void()>& betweenPieces);

// A text file's text and the byte-order mark it began with: ReadFileBytes with the mark taken
// off and UTF-16 read as UTF-8 (see common/ByteOrderMark.h). A file without a mark is its
// bytes as they are.
struct TextFileContents {
    std::string text;
    ByteOrderMark mark = ByteOrderMark::None;
};
TextFileContents ReadTextFile(const std::filesystem::path& path,
                              std::uint64_t maxBytes = kUnlimitedFileSize);

// The text of ReadTextFile split into lines.
std::vector<std::string> ReadTextLines(const std::filesystem::path& path,
                                       std::uint64_t maxBytes = kUnlimitedFileSize);

// Lines of a file that may be missing: a missing file, or a FIFO, device or socket in its
// place, gives an empty list; a folder or any other failure throws FileError. `mark`, when
// given, is set to the file's byte-order mark.
std::vector<std::string> ReadTextLinesIfExists(const std::filesystem::path& path,
                                               ByteOrderMark* mark = nullptr);

// Replaces the file with the bytes, whole or not at all (see AtomicFileWriter).
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Replaces the file with the lines, each followed by CR LF, as a file of the mark holds them.
void WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                    ByteOrderMark mark = ByteOrderMark::None);

}  // namespace pf
