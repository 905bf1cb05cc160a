#include "engine/ArticleScan.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/ByteOrderMark.h"
#include "common/FileError.h"
#include "common/StringUtils.h"
#include "engine/JobSettings.h"
#include "engine/OutputPath.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace pf {

namespace {

char UpperAsciiChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

struct Entry {
    std::string name;
    bool isFolder = false;
    bool isFile = false;
};

FileError FolderError(const std::filesystem::path& folder, const std::error_code& error) {
    return FileError(folder, "Cannot read folder \"" + folder.string() + "\": " + error.message());
}

// The entries of one folder that the scan takes, in scan order.
std::vector<Entry> ListTakenEntries(const std::filesystem::path& folder) {
    std::vector<Entry> entries;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        throw FolderError(folder, error);
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops and the check
    // after it reports the error.
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) {
            throw FolderError(folder, error);
        }
        Entry entry;
        entry.name = it->path().filename().string();
        std::error_code typeError;
#ifdef _WIN32
        const DWORD attributes = ::GetFileAttributesW(it->path().c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !IsTakenByAttributes(attributes)) {
            continue;
        }
#else
        // No attributes here: a leading dot hides an entry, and a symbolic link (the
        // counterpart of a reparse point) is never followed.
        if (entry.name.starts_with('.')) {
            continue;
        }
        if (it->is_symlink(typeError)) {
            continue;
        }
#endif
        // A failed type query gives false. An entry that is neither folder nor regular file is
        // still listed, but ScanFolder passes over it.
        entry.isFolder = it->is_directory(typeError);
        entry.isFile = it->is_regular_file(typeError);
        entries.push_back(std::move(entry));
    }
    if (error) {
        throw FolderError(folder, error);
    }
#ifndef _WIN32
    // directory_iterator promises no order, so sorting is what makes the rows come out the same
    // way on each scan.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return ScanOrderLess(a.name, b.name); });
#endif
    return entries;
}

class FileReader {
public:
    // Throws when the file cannot be opened; the destructor then does not run, so it never closes
    // a negative descriptor. The path is kept by reference for error messages and must outlive the
    // reader.
    explicit FileReader(const std::filesystem::path& path)
        : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) {
            throw FileError::FromErrno(path_, "read", errno);
        }
    }
    ~FileReader() { ::close(fd_); }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // The next chunk of bytes; empty at the end of the file.
    std::string_view Next() {
        // The returned view points into buffer_, so the next call overwrites it. A read
        // interrupted by a signal is simply tried again.
        for (;;) {
            const ssize_t count = ::read(fd_, buffer_, sizeof buffer_);
            if (count >= 0) {
                return std::string_view(buffer_, static_cast<std::size_t>(count));
            }
            if (errno != EINTR) {
                throw FileError::FromErrno(path_, "read", errno);
            }
        }
    }

private:
    const std::filesystem::path& path_;
    int fd_;
    char buffer_[1 << 14];
};

bool ScanFolder(const std::string& folder, ScanObserver& observer, bool isChosenFolder) {
    observer.ServiceUserInterface();
    std::vector<Entry> entries;
    try {
        // Only the listing is inside the try. A FileError from ReadFirstLine, at whatever depth,
        // goes through to the caller of ScanArticleFolder.
        entries = ListTakenEntries(folder);
    } catch (const FileError&) {
        if (isChosenFolder) {
            throw;
        }
        // A subfolder that cannot be opened (lost+found on a drive, another user's folder)
        // holds no articles the user can give us: it is passed over like an empty one.
        return true;
    }
    for (const Entry& entry : entries) {
        if (observer.CancelRequested()) {
            return false;
        }
        observer.ServiceUserInterface();
        const std::string path = JoinPath(folder, entry.name);
        // Folders and files are handled in one pass in list order, so a subfolder's rows stand
        // between those of its neighbours. A folder named like a .txt file is entered, not read.
        if (entry.isFolder) {
            if (!ScanFolder(path, observer, false)) {
                return false;
            }
        } else if (entry.isFile && HasTxtExtension(entry.name)) {
            SourceArticle row;
            row.FileName = entry.name;
            row.FirstLine = ReadFirstLine(path);
            row.FullPath = path;
            row.Checked = true;
            observer.AddRow(std::move(row));
            observer.ServiceUserInterface();
        }
    }
    return true;
}

}  // namespace

bool IsTakenByAttributes(std::uint32_t attributes) {
    constexpr std::uint32_t kAllowed = 0x01 | 0x04 | 0x10 | 0x20 | 0x40;
    // One bit outside the mask, which adds up to 0x75, is enough to refuse an entry: 0x21 leaves 0
    // and is taken, 0x22 leaves 0x02 and is not.
    return (attributes & ~kAllowed) == 0;
}

bool HasTxtExtension(std::string_view fileName) {
    // Only the part from the last dot counts: "a.b.TXT" matches, "a.txt.bak" does not.
    const std::size_t dot = fileName.rfind('.');
    return dot != std::string_view::npos && EqualsIgnoringAsciiCase(fileName.substr(dot), ".txt");
}

bool ScanOrderLess(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Letters compare as capitals, so "ab" comes before "a_" (0x42 against 0x5F). The unsigned
        // casts put bytes from 0x80 up after ASCII, whether or not char is signed.
        const auto ca = static_cast<unsigned char>(UpperAsciiChar(a[i]));
        const auto cb = static_cast<unsigned char>(UpperAsciiChar(b[i]));
        if (ca != cb) {
            return ca < cb;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    // Names that differ only in case fall back to their bytes, "A.txt" before "a.txt", so two
    // different names never count as equal and the sorted order is fixed.
    return a < b;
}

bool LooksBinary(std::string_view bytes) {
    const ByteOrderMark mark = MarkOf(bytes);
    if (mark == ByteOrderMark::Utf16Le || mark == ByteOrderMark::Utf16Be) {
        // Its zero bytes are half its letters: the text it stands for is what counts.
        std::string text(bytes);
        TakeByteOrderMark(text);
        return LooksBinary(text);
    }
    std::size_t controls = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) {
            return true;
        }
        const bool textual = byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
        if ((byte < 0x20 && !textual) || byte == 0x7F) {
            ++controls;
        }
    }
    return controls * 3 > bytes.size();
}

bool FileLooksBinary(const std::filesystem::path& path) {
    // Opening a FIFO would wait for a writer; reading refuses it with its own message.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    try {
        FileReader reader(path);
        std::string start(reader.Next());
        TakeByteOrderMark(start);  // UTF-16 is text, whatever its zero bytes
        return LooksBinary(start);
    } catch (const FileError&) {
        return false;
    }
}

bool ScanArticleFolder(const std::string& folder, ScanObserver& observer) {
    return ScanFolder(folder, observer, true);
}

std::string ReadFirstLine(const std::filesystem::path& path) {
    FileReader reader(path);
    std::string line;
    // A file of a byte-order mark is read as its text: a UTF-16 one as far as its first chunk,
    // which is line enough to show.
    std::string decoded(reader.Next());
    const ByteOrderMark mark = TakeByteOrderMark(decoded);
    const bool utf16 = mark == ByteOrderMark::Utf16Le || mark == ByteOrderMark::Utf16Be;
    bool first = true;
    const auto next = [&]() -> std::string_view {
        if (first) {
            first = false;
            return decoded;
        }
        return utf16 ? std::string_view() : reader.Next();
    };
    // Empty lines contribute nothing, so the first non-empty line is the first run of bytes
    // that holds no line break; a NUL byte ends the text.
    for (std::string_view chunk = next(); !chunk.empty(); chunk = next()) {
        for (const char c : chunk) {
            if (c == '\0') {
                return line;
            }
            if (c == '\r' || c == '\n') {
                if (!line.empty()) {
                    return line;
                }
            } else {
                line += c;
            }
        }
    }
    return line;
}

}  // namespace pf
