#include "common/CommitQueue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <system_error>

#include "common/FileDescriptor.h"
#include "common/FileError.h"

namespace pf {

namespace {

// Files taken for one batch at most: the longer a batch, the longer its first file waits.
constexpr std::size_t kBatchFiles = 1024;
// Files handed over and not taken yet at most: a closed writer is small, but not nothing.
constexpr std::size_t kWaitingFiles = 8192;

// A folder of a batch, opened once for the sync of its file system and of its entries. A
// folder this process may not read cannot be opened: its files are synced one by one, and
// its entries are left to the file system.
class BatchFolder {
public:
    BatchFolder(const std::filesystem::path& folder, std::filesystem::path firstTarget)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          firstTarget_(std::move(firstTarget)) {}

    int fd() const { return fd_.get(); }
    // The file an error of the folder is told of.
    const std::filesystem::path& firstTarget() const { return firstTarget_; }

private:
    FileDescriptor fd_;
    std::filesystem::path firstTarget_;
};

}  // namespace

CommitQueue::CommitQueue()
    : thread_(1, [this](std::stop_token stop, std::size_t) { Serve(stop); }) {}

// The thread's stop asks it to end once nothing waits: what was handed over is put in place
// first.
CommitQueue::~CommitQueue() {
    thread_.RequestStop();
    thread_.Join();
}

void CommitQueue::Hand(std::unique_ptr<AtomicFileWriter> writer) {
    if (thread_.Started() == 0) {
        writer->Commit();  // no thread of its own: each file goes in place as it comes
        return;
    }
    std::string entry = EntryKey(writer->target());
    std::uint64_t placed = 0;
    {
        std::unique_lock lock(mutex_);
        settled_.wait(lock, [this] { return error_ || waiting_.size() < kWaitingFiles; });
        if (error_) {
            std::rethrow_exception(error_);  // the writer takes its temporary file with it
        }
        waiting_.push_back(std::move(writer));
        ++handed_;
        placed = placed_;
    }
    work_.notify_one();
    while (!unplaced_.empty() && unplaced_.front().first <= placed) {
        const auto known = unplacedEntries_.find(unplaced_.front().second);
        if (--known->second == 0) {
            unplacedEntries_.erase(known);
        }
        unplaced_.pop_front();
    }
    ++unplacedEntries_[entry];
    unplaced_.emplace_back(handed_, std::move(entry));
}

void CommitQueue::Finish() {
    Settle();
    const std::lock_guard lock(mutex_);
    if (error_) {
        std::rethrow_exception(error_);
    }
}

void CommitQueue::Settle() noexcept {
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [this] { return placed_ == handed_; });
    unplaced_.clear();
    unplacedEntries_.clear();
}

void CommitQueue::FinishIfPending(const std::filesystem::path& path) {
    if (!unplaced_.empty() && unplacedEntries_.contains(EntryKey(path))) {
        Finish();
    }
}

std::string CommitQueue::EntryKey(const std::filesystem::path& path) {
    const std::filesystem::path folder = FolderOf(path);
    auto known = folderKeys_.find(folder.native());
    if (known == folderKeys_.end()) {
        struct stat info {};
        std::string key;
        if (::stat(folder.c_str(), &info) == 0) {
            key = std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino);
        } else {
            std::error_code error;
            key = std::filesystem::absolute(folder, error).lexically_normal().native();
        }
        known = folderKeys_.emplace(folder.native(), std::move(key)).first;
    }
    return known->second + '/' + path.filename().native();
}

void CommitQueue::Serve(const std::stop_token& stop) {
    while (true) {
        Batch batch;
        bool failedBefore = false;
        {
            std::unique_lock lock(mutex_);
            if (!work_.wait(lock, stop, [this] { return !waiting_.empty(); })) {
                return;  // stopped, and nothing waits
            }
            while (!waiting_.empty() && batch.size() < kBatchFiles) {
                batch.push_back(std::move(waiting_.front()));
                waiting_.pop_front();
            }
            failedBefore = error_ != nullptr;
        }
        settled_.notify_all();  // room for a handing thread that waits
        std::exception_ptr failure;
        if (!failedBefore) {
            try {
                PutInPlace(batch);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        const std::size_t done = batch.size();
        batch.clear();  // a writer not put in place removes its temporary file
        {
            const std::lock_guard lock(mutex_);
            placed_ += done;
            if (failure && !error_) {
                error_ = failure;
            }
        }
        settled_.notify_all();
    }
}

void CommitQueue::PutInPlace(Batch& batch) {
    std::map<std::filesystem::path, BatchFolder> folders;
    std::vector<const BatchFolder*> folderOf;
    folderOf.reserve(batch.size());
    for (const auto& writer : batch) {
        const std::filesystem::path folder = FolderOf(writer->target());
        folderOf.push_back(&folders.try_emplace(folder, folder, writer->target()).first->second);
    }

    // Every file's bytes on the disk before any rename: one sync of each file system.
    std::vector<dev_t> syncedDevices;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        AtomicFileWriter& writer = *batch[i];
        if (writer.fd_ >= 0) {
            writer.CloseWithoutSync();
        }
        if (writer.synced_) {
            continue;
        }
        struct stat info {};
        const int fd = folderOf[i]->fd();
        if (fd < 0 || ::fstat(fd, &info) != 0) {
            writer.SyncClosedTemporary();
            continue;
        }
        if (std::find(syncedDevices.begin(), syncedDevices.end(), info.st_dev) ==
            syncedDevices.end()) {
            if (::syncfs(fd) != 0) {
                throw FileError::FromErrno(writer.target(), "write", errno);
            }
            syncedDevices.push_back(info.st_dev);
        }
        writer.synced_ = true;
    }

    // The renames in order, then each folder's entries on the disk, also for the renames made
    // before one failed.
    std::exception_ptr renameError;
    try {
        for (const auto& writer : batch) {
            writer->RenameOverTarget();
        }
    } catch (...) {
        renameError = std::current_exception();
    }
    for (const auto& [path, folder] : folders) {
        // Some file systems cannot sync a folder at all (EINVAL); the renames stand either way.
        if (folder.fd() >= 0 && ::fsync(folder.fd()) != 0 && errno != EINVAL && !renameError) {
            throw FileError::FromErrno(folder.firstTarget(), "write", errno);
        }
    }
    if (renameError) {
        std::rethrow_exception(renameError);
    }
}

}  // namespace pf
