#include "common/AtomicFileWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "common/FileError.h"

namespace pf {

namespace {

constexpr std::size_t kBufferSize = 1 << 18;

constexpr std::string_view kTemporaryPrefix = ".pf-";
constexpr std::string_view kTemporarySuffix = ".tmp";

// A short name of its own, not one made from the target's: a target name near the system's
// limit must still get a temporary file. The leading dot and the ".tmp" keep it out of the
// folder scan, which takes *.txt files only. The writer's process id comes first, so that a
// later run can tell the files of a process that was killed mid-write from those of one still
// writing.
std::string TemporaryName() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name(kTemporaryPrefix);
    name += std::to_string(::getpid());
    name.push_back('-');
    for (int i = 0; i < 8; ++i) {
        name.push_back(kDigits[generator() % 36]);
    }
    name.append(kTemporarySuffix);
    return name;
}

// The process that wrote a temporary file of that name; nullopt for any other name.
std::optional<pid_t> WriterOfTemporaryName(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) {
        return std::nullopt;
    }
    name.remove_prefix(kTemporaryPrefix.size());
    name.remove_suffix(kTemporarySuffix.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    const std::string_view rest(end, static_cast<std::size_t>(name.data() + name.size() - end));
    if (error != std::errc() || pid <= 0 || rest.size() != 9 || rest[0] != '-') {
        return std::nullopt;
    }
    return pid;
}

// Whether no process of that id runs any more. A process of another user still counts as
// running (EPERM), and so does a new process that got the id again: its file stays.
bool HasEnded(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A new file keeps the permissions of the file it replaces, or gets the usual ones; a folder
// cannot be replaced by a file. Renaming needs only the folder's permission, so a file that
// may not be written (write-protected by its owner, or another user's) is refused here, as
// writing it in place would be.
mode_t ModeFor(const std::filesystem::path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        return 0666;
    }
    // Found here rather than at the rename, which may come well after the bytes are written.
    if (S_ISDIR(info.st_mode)) {
        throw FileError::FromErrno(target, "write", EISDIR);
    }
    if (S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0) {
        throw FileError::FromErrno(target, "write", EACCES);
    }
    if (::access(target.c_str(), W_OK) != 0 && errno != ENOENT) {
        throw FileError::FromErrno(target, "write", errno);
    }
    return info.st_mode & 07777;
}

// Puts the folder's entries on the disk, so that a rename in it survives a crash. A folder this
// process may not open for reading cannot be synced, and some file systems cannot sync a folder
// at all (EINVAL); the rename stands either way.
void SyncFolder(const std::filesystem::path& target) {
    const std::filesystem::path folder = FolderOf(target);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL) {
        throw FileError::FromErrno(target, "write", error);
    }
}

}  // namespace

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    const std::filesystem::path parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

std::filesystem::path NewTemporaryPath(const std::filesystem::path& folder) {
    return folder / TemporaryName();
}

void RemoveAbandonedTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& path = entries->path();
        const std::optional<pid_t> writer = WriterOfTemporaryName(path.filename().native());
        std::error_code kindError;
        // A link of that name is not one of the writers' files.
        if (writer && HasEnded(*writer) &&
            std::filesystem::is_regular_file(entries->symlink_status(kindError))) {
            ::unlink(path.c_str());
        }
    }
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {
    const mode_t mode = ModeFor(target_);
    const std::filesystem::path folder = target_.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = NewTemporaryPath(folder);
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            temporary_ = std::move(candidate);
            if (mode != 0666) {
                ::fchmod(fd_, mode);
            }
            buffer_.reserve(kBufferSize);
            return;
        }
        if (errno != EEXIST) {
            systemError_ = errno;
            throw FileError::FromErrno(target_, "write", systemError_);
        }
    }
    throw FileError::FromErrno(target_, "write", EEXIST);
}

AtomicFileWriter::~AtomicFileWriter() {
    Discard();
}

void AtomicFileWriter::WriteTextAs(ByteOrderMark mark) {
    encoder_ = mark == ByteOrderMark::None ? nullptr : std::make_unique<MarkedTextEncoder>(mark);
}

void AtomicFileWriter::Write(std::string_view bytes) {
    if (encoder_) {
        WriteBytes(encoder_->Encode(bytes));
    } else {
        WriteBytes(bytes);
    }
}

void AtomicFileWriter::WriteBytes(std::string_view bytes) {
    if (fd_ < 0) {
        throw FileError::FromErrno(target_, "write", EBADF);
    }
    if (buffer_.size() + bytes.size() > kBufferSize) {
        Flush();
        if (bytes.size() >= kBufferSize) {
            buffer_.assign(bytes);
            Flush();
            return;
        }
    }
    buffer_.append(bytes);
}

void AtomicFileWriter::Flush() {
    const char* data = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            Discard();
            systemError_ = error;
            throw FileError::FromErrno(target_, "write", error);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    buffer_.clear();
}

void AtomicFileWriter::Close() {
    CloseTemporary(true);
}

void AtomicFileWriter::CloseWithoutSync() {
    CloseTemporary(false);
}

void AtomicFileWriter::CloseTemporary(bool sync) {
    if (fd_ < 0) {
        throw FileError::FromErrno(target_, "write", EBADF);
    }
    Flush();
    std::string().swap(buffer_);  // a closed writer may wait a while to be put in place
    const int fd = fd_;
    fd_ = -1;
    // The bytes reach the disk before the rename can make them the target: without this a
    // crash soon after a save could leave the target's name on an empty or partial file.
    if (sync && ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        FailWith(error);
    }
    if (!sync) {
        // Started now, while the file waits for its batch; a file system that cannot says so,
        // and the batch's sync writes it out then.
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    if (::close(fd) != 0) {
        FailWith(errno);
    }
    synced_ = sync;
}

void AtomicFileWriter::SyncClosedTemporary() {
    // fsync works on any descriptor of the file; the writer may lack the right to read it.
    const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        FailWith(errno);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        FailWith(error);
    }
    ::close(fd);
    synced_ = true;
}

void AtomicFileWriter::FailWith(int error) {
    systemError_ = error;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    throw FileError::FromErrno(target_, "write", error);
}

void AtomicFileWriter::RenameOverTarget() {
    if (temporary_.empty() || fd_ >= 0) {
        throw FileError::FromErrno(target_, "write", EBADF);
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        FailWith(errno);
    }
    temporary_.clear();
}

void AtomicFileWriter::Commit() {
    if (fd_ >= 0) {
        Close();
    }
    if (temporary_.empty()) {
        throw FileError::FromErrno(target_, "write", EBADF);
    }
    if (!synced_) {
        SyncClosedTemporary();
    }
    RenameOverTarget();
    SyncFolder(target_);
}

void AtomicFileWriter::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace pf
