#pragma once

// The program's text files: 8-bit bytes without a byte-order mark. Reading splits at CR LF,
// a lone CR or a lone LF; a last line without a break counts, a final break adds no empty
// line, and a NUL byte ends the text. Writing puts CR LF after every line, the last one
// included, so an empty list gives an empty file.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

std::vector<std::string> SplitLines(std::string_view bytes);

// Every line followed by CR LF.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// The whole file as bytes. Throws FileError naming the file when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// ReadFileBytes split into lines.
std::vector<std::string> ReadTextLines(const std::filesystem::path& path);

// Lines of a file that may be missing: a missing file gives an empty list, any other failure
// throws FileError.
std::vector<std::string> ReadTextLinesIfExists(const std::filesystem::path& path);

// Replaces the file with the bytes, whole or not at all (see AtomicFileWriter).
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Replaces the file with the lines, each followed by CR LF.
void WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace pf
