#pragma once

#include <filesystem>

namespace pf {

// One run at a time into a folder: two runs writing the same files would each read what the
// other wrote (an insertion putting its texts in twice). The lock is an flock on the folder
// itself, so nothing is added to it and the system lets the lock go when its process ends,
// however it ends.
class FolderLock {
public:
    // Locks the folder, or throws FileError saying that another run is writing into it. A
    // folder that cannot be opened (missing, not readable) is not locked: the run's writes
    // say what is wrong with it.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace pf
