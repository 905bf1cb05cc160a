#include "common/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/AtomicFileWriter.h"
#include "common/FileDescriptor.h"
#include "common/FileError.h"

namespace pf {

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    ForEachLine(bytes, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& line : lines) {
        size += line.size() + 2;
    }
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text.append(line);
        text.append("\r\n");
    }
    return text;
}

std::string WithCrLfLineEnds(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + 2);
    ForEachLine(bytes, [&text](std::string_view line) {
        text.append(line);
        text.append("\r\n");
    });
    return text;
}

namespace {

// The line breaks that are not CR LF: a CR without LF after it, an LF without CR before it.
std::size_t CountLoneBreaks(std::string_view text) {
    std::size_t lone = 0;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1)) {
        lone += at == 0 || text[at - 1] != '\r' ? 1 : 0;
    }
    for (std::size_t at = text.find('\r'); at != std::string_view::npos;
         at = text.find('\r', at + 1)) {
        lone += at + 1 == text.size() || text[at + 1] != '\n' ? 1 : 0;
    }
    return lone;
}

}  // namespace

void ToCrLfLineEnds(std::string& bytes) {
    bytes.resize(UpToNul(bytes).size());
    const bool lastLineOpen = !bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n';
    const std::size_t lone = CountLoneBreaks(bytes);
    if (lone == 0) {
        if (lastLineOpen) {
            bytes.append("\r\n");
        }
        return;
    }
    // Every lone break grows by one byte, so the text is rewritten from its end backwards.
    std::size_t from = bytes.size();
    std::size_t to = from + lone + (lastLineOpen ? 2 : 0);
    bytes.resize(to);
    if (lastLineOpen) {
        bytes[--to] = '\n';
        bytes[--to] = '\r';
    }
    while (from > 0) {
        const char c = bytes[--from];
        if (c == '\n' || c == '\r') {
            if (c == '\n' && from > 0 && bytes[from - 1] == '\r') {
                --from;  // CR LF stays one break
            }
            bytes[--to] = '\n';
            bytes[--to] = '\r';
        } else {
            bytes[--to] = c;
        }
    }
}

FileKind KindOfFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Unknown;
    }
    if (S_ISREG(info.st_mode)) {
        return FileKind::Regular;
    }
    return S_ISDIR(info.st_mode) ? FileKind::Folder : FileKind::Special;
}

bool IsReadableRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           static_cast<std::uint64_t>(info.st_size) <= maxBytes;
}

namespace {

FileError NotRegularFile(const std::filesystem::path& path) {
    return FileError(path, "Cannot read file \"" + path.string() + "\": it is not a regular file");
}

FileError TooLarge(const std::filesystem::path& path, std::uint64_t maxBytes) {
    return FileError(path, "Cannot read file \"" + path.string() + "\": it is larger than " +
                               std::to_string(maxBytes >> 20) + " MiB");
}

// Refuses whatever is no regular file by its status.
void CheckRegular(const std::filesystem::path& path, mode_t mode) {
    if (S_ISDIR(mode)) {
        throw FileError::FromErrno(path, "read", EISDIR);
    }
    if (!S_ISREG(mode)) {
        throw NotRegularFile(path);
    }
}

}  // namespace

void RefuseNonRegularFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        CheckRegular(path, info.st_mode);
    }
}

namespace {

// How much one read takes when the caller looks in between.
constexpr std::size_t kPieceBetweenLooks = std::size_t{1} << 20;

template <typename Bytes>
Bytes ReadAll(const std::filesystem::path& path, std::uint64_t maxBytes,
              const std::function<void()>* betweenPieces = nullptr) {
    // Looked at before opening: opening a FIFO that has no writer waits for one forever.
    RefuseNonRegularFile(path);
    // Opened without waiting all the same, and checked again, in case the path was replaced
    // in between; a regular file ignores the flag.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        throw FileError::FromErrno(path, "read", errno);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        throw FileError::FromErrno(path, "read", errno);
    }
    CheckRegular(path, info.st_mode);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > maxBytes) {
        throw TooLarge(path, maxBytes);
    }
    // Read straight into the result, with a byte to spare so that the end is seen without
    // growing it, and one more so that a last line break (ToCrLfLineEnds) fits as well; a
    // file that grows while it is read gets more room. Read in pieces, the room is made a
    // piece at a time too (making it takes a while for a large file).
    const auto room = static_cast<std::size_t>(size) + 2;
    Bytes bytes;
    if (betweenPieces != nullptr) {
        bytes.reserve(room);
        bytes.resize(std::min(room, kPieceBetweenLooks));
    } else {
        bytes.resize(room);
    }
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            const bool byPieces = betweenPieces != nullptr && bytes.size() < room;
            bytes.resize(byPieces ? std::min(room, bytes.size() + kPieceBetweenLooks)
                                  : bytes.size() * 2);
        }
        const std::size_t wanted = bytes.size() - filled;
        if (betweenPieces != nullptr) {
            (*betweenPieces)();
        }
        const ssize_t count = ::read(file.get(), bytes.data() + filled, wanted);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError::FromErrno(path, "read", errno);
        }
        if (count == 0) {
            break;
        }
        // A file that grows while it is read is still held to the bound.
        if (filled + static_cast<std::size_t>(count) > maxBytes) {
            throw TooLarge(path, maxBytes);
        }
        filled += static_cast<std::size_t>(count);
        // All the bytes the file had when it was opened, and a read that stopped short of the
        // room it had: the end, without one more read to be told so.
        if (filled == size && static_cast<std::size_t>(count) < wanted) {
            break;
        }
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace

std::string ReadFileBytes(const std::filesystem::path& path, std::uint64_t maxBytes) {
    return ReadAll<std::string>(path, maxBytes);
}

LargeString ReadLargeFileBytes(const std::filesystem::path& path, std::uint64_t maxBytes) {
    return ReadAll<LargeString>(path, maxBytes);
}

LargeString ReadLargeFileBytes(const std::filesystem::path& path,
                               const std::function<void()>& betweenPieces) {
    return ReadAll<LargeString>(path, kUnlimitedFileSize, &betweenPieces);
}

TextFileContents ReadTextFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
    TextFileContents contents{ReadFileBytes(path, maxBytes)};
    contents.mark = TakeByteOrderMark(contents.text);
    return contents;
}

std::vector<std::string> ReadTextLines(const std::filesystem::path& path, std::uint64_t maxBytes) {
    return SplitLines(ReadTextFile(path, maxBytes).text);
}

std::vector<std::string> ReadTextLinesIfExists(const std::filesystem::path& path,
                                               ByteOrderMark* mark) {
    const FileKind kind = KindOfFile(path);
    if (kind == FileKind::Missing || kind == FileKind::Special) {
        return {};
    }
    TextFileContents contents = ReadTextFile(path);
    if (mark != nullptr) {
        *mark = contents.mark;
    }
    return SplitLines(contents.text);
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    AtomicFileWriter writer(path);
    writer.Write(bytes);
    writer.Commit();
}

void WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                    ByteOrderMark mark) {
    AtomicFileWriter writer(path);
    writer.WriteTextAs(mark);
    for (const auto& line : lines) {
        writer.Write(line);
        writer.Write("\r\n");
    }
    writer.Commit();
}

}  // namespace pf
