/*
 * Holds a non-blocking exclusive flock through a descriptor of the folder, which stays open as
 * long as the object lives because closing it ends the lock.
 */
#include "common/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "common/FileError.h"

namespace pf {

FolderLock::FolderLock(const std::filesystem::path& folder) {
    // open fails on an empty path, so an empty folder is taken as the current one.
    const std::filesystem::path path = folder.empty() ? std::filesystem::path(".") : folder;
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        // Kept before close, which may change errno.
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK) {
            throw FileError(folder, "Another run is writing into the output folder \"" +
                                        folder.string() +
                                        "\": wait until it ends, or choose another folder");
        }
        return;  // a file system without locks: the run goes on unlocked
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // lets the lock go
    }
}

}  // namespace pf
