/*
 * Writes tables as a size, the bytes and padding behind a header, and reads them back in the same
 * order. Both classes carry a running hash over sizes and table bytes; the writer stores it in the
 * header at Commit, and the reader takes it from there in Open and compares it in Finish. So Open
 * comes before the first table read, and what was read counts as intact only once Finish returns
 * true.
 */
#include "wordlists/TableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

#include "common/AtomicFileWriter.h"

namespace pf {

namespace {

constexpr char kMagic[8] = {'P', 'F', 'T', 'A', 'B', 'L', 'E', '1'};

// Goes to the file as it lies in memory: 8 bytes of magic, 24 of stamp and 8 of checksum, 40 in
// all with no gaps.
struct Header {
    char magic[8];
    TableFileStamp stamp;
    std::uint64_t checksum;
};

// Large tables are read in pieces of this size, a Stop asked between them.
constexpr std::size_t kPiece = std::size_t{8} << 20;

// 13 bytes need 3 more; for 16 the inner result is 8, which the outer remainder turns into 0.
constexpr std::size_t PaddingOf(std::uint64_t bytes) {
    return static_cast<std::size_t>((8 - bytes % 8) % 8);
}

// The same folder keeps both names on one file system, which rename() needs.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
    return NewTemporaryPath(FolderOf(target));
}

}  // namespace

TableFileWriter::TableFileWriter(std::filesystem::path target, const TableFileStamp& stamp,
                                 StopCheck stop)
    : target_(std::move(target)),
      temporary_(TemporaryBeside(target_)),
      stamp_(stamp),
      stop_(std::move(stop)),
      hash_(HashBytes({})) {
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        throw std::runtime_error("cannot create " + temporary_.string());
    }
    // Holds the header's place, so that the tables start behind it; its zero magic keeps an
    // uncommitted file from being opened.
    const Header blank{};
    Raw(&blank, sizeof blank);  // written again with its checksum at the end
}

// A descriptor still open here means that Commit() did not run.
TableFileWriter::~TableFileWriter() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temporary_.c_str());
    }
}

void TableFileWriter::Raw(const void* data, std::size_t bytes) {
    const char* from = static_cast<const char*>(data);
    // write() may take fewer bytes than asked, so the rest is offered again.
    while (bytes > 0) {
        const ssize_t written = ::write(fd_, from, bytes);
        if (written <= 0) {
            throw std::runtime_error("cannot write " + temporary_.string());
        }
        from += written;
        bytes -= static_cast<std::size_t>(written);
    }
}

// A 13-byte table takes 8 + 13 + 3 = 24 bytes. The padding is not hashed, here or in Body().
void TableFileWriter::WriteBytes(const void* data, std::size_t bytes) {
    const std::uint64_t size = bytes;
    Raw(&size, sizeof size);
    hash_ = HashBytes({reinterpret_cast<const char*>(&size), sizeof size}, hash_);
    const char* from = static_cast<const char*>(data);
    for (std::size_t done = 0; done < bytes;) {
        StopIfAsked(stop_);
        const std::size_t piece = std::min(kPiece, bytes - done);
        Raw(from + done, piece);
        hash_ = HashBytes({from + done, piece}, hash_);
        done += piece;
    }
    const char padding[8] = {};
    Raw(padding, PaddingOf(bytes));
}

void TableFileWriter::Commit() {
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.stamp = stamp_;
    header.checksum = hash_;
    if (::pwrite(fd_, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
        ::close(fd_) != 0) {
        fd_ = -1;
        ::unlink(temporary_.c_str());
        throw std::runtime_error("cannot write " + temporary_.string());
    }
    // Tells the destructor that nothing is left to close or remove.
    fd_ = -1;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        ::unlink(temporary_.c_str());
        throw std::runtime_error("cannot rename " + temporary_.string());
    }
}

// A file that cannot be opened is no error here: Open() returns false for it.
TableFileReader::TableFileReader(const std::filesystem::path& file, StopCheck stop)
    : stop_(std::move(stop)), hash_(HashBytes({})) {
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && info.st_size > 0) {
        unread_ = static_cast<std::uint64_t>(info.st_size);
    }
}

TableFileReader::~TableFileReader() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool TableFileReader::Open(const TableFileStamp& expected) {
    Header header{};
    if (fd_ < 0 || !Raw(&header, sizeof header) ||
        std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || !(header.stamp == expected)) {
        return false;
    }
    expectedHash_ = header.checksum;
    return true;
}

bool TableFileReader::Raw(void* data, std::size_t bytes) {
    char* to = static_cast<char*>(data);
    while (bytes > 0) {
        const ssize_t got = ::read(fd_, to, bytes);
        if (got <= 0) {
            return false;
        }
        to += got;
        bytes -= static_cast<std::size_t>(got);
        // A file that grew since fstat() can yield more than was counted; the minimum stops the
        // count at 0 instead of wrapping.
        unread_ -= std::min(unread_, static_cast<std::uint64_t>(got));
    }
    return true;
}

bool TableFileReader::NextSize(std::uint64_t& bytes, std::uint64_t most) {
    if (!Raw(&bytes, sizeof bytes)) {
        return false;
    }
    hash_ = HashBytes({reinterpret_cast<const char*>(&bytes), sizeof bytes}, hash_);
    // A damaged size must not make room for more than the file still holds: the checksum is
    // only known at the end, after the room was made.
    return bytes <= most && bytes <= unread_;
}

bool TableFileReader::Body(void* data, std::size_t bytes) {
    char* to = static_cast<char*>(data);
    for (std::size_t done = 0; done < bytes;) {
        StopIfAsked(stop_);
        const std::size_t piece = std::min(kPiece, bytes - done);
        if (!Raw(to + done, piece)) {
            return false;
        }
        hash_ = HashBytes({to + done, piece}, hash_);
        done += piece;
    }
    char padding[8];
    return Raw(padding, PaddingOf(bytes));
}

// A smaller table is refused as well, since it would leave the end of `data` unfilled.
bool TableFileReader::ReadBytes(void* data, std::size_t bytes) {
    std::uint64_t size = 0;
    return NextSize(size, bytes) && size == bytes && Body(data, bytes);
}

bool TableFileReader::Finish() {
    char extra = 0;
    // A read of 0 bytes means the end of the file; bytes after the last table make this false.
    return hash_ == expectedHash_ && ::read(fd_, &extra, 1) == 0;
}

}  // namespace pf
