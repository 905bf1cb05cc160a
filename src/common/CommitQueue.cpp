#include "common/CommitQueue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "common/FileDescriptor.h"
#include "common/FileError.h"

namespace pf {

namespace {

// Files taken for one batch at most: the longer a batch, the longer its first file waits for
// its line in the log. Each batch costs two journal commits, so a batch must be long enough
// that they are a small part of writing its files.
constexpr std::size_t kBatchFiles = 1024;
// Bytes the queue writes itself in one batch at most, and bytes handed and not yet taken:
// what a run holds in memory for the queue.
constexpr std::size_t kBatchBytes = 8u << 20;
constexpr std::size_t kWaitingBytes = 8u << 20;
// Files handed over and not taken yet at most. After a Stop every file handed is still put in
// place (its line is in the log), so this is also what a Stop waits for: two batches.
constexpr std::size_t kWaitingFiles = 2 * kBatchFiles;

bool IsDiskFull(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// The file system type of the mount a device belongs to, from /proc/self/mountinfo ("ext4");
// empty when it cannot be told.
std::string FileSystemOf(dev_t device) {
    std::ifstream mounts("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id, parent, numbers;
        fields >> id >> parent >> numbers;
        if (numbers != wanted) {
            continue;
        }
        // The optional fields end at " - ", which the file system type follows.
        const std::size_t dash = line.find(" - ");
        if (dash == std::string::npos) {
            return {};
        }
        std::istringstream rest(line.substr(dash + 3));
        std::string type;
        rest >> type;
        return type;
    }
    return {};
}

// A folder of a batch, opened once for the sync of its entries. A folder this process may not
// read cannot be opened: its entries are left to the file system.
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
    const std::filesystem::path target = writer->target();
    Entry entry;
    entry.writer = std::move(writer);
    Enqueue(std::move(entry), target);
}

void CommitQueue::Hand(std::filesystem::path target, std::string bytes, ByteOrderMark mark) {
    Entry entry;
    entry.target = target;
    entry.bytes = std::move(bytes);
    entry.mark = mark;
    Enqueue(std::move(entry), target);
}

void CommitQueue::Enqueue(Entry entry, const std::filesystem::path& target) {
    if (thread_.Started() == 0) {
        // No thread of its own: each file goes in place as it comes.
        if (error_) {
            std::rethrow_exception(error_);
        }
        ++handed_;
        try {
            if (!entry.writer) {
                entry.writer = std::make_unique<AtomicFileWriter>(entry.target);
                entry.writer->WriteTextAs(entry.mark);
                entry.writer->Write(entry.bytes);
            }
            entry.writer->Commit();
        } catch (...) {
            error_ = std::current_exception();
            ++done_;
            throw;
        }
        ++done_;
        ++placed_;
        return;
    }
    std::string key = EntryKey(target);
    std::uint64_t done = 0;
    {
        std::unique_lock lock(mutex_);
        settled_.wait(lock, [this] {
            return error_ || waiting_.empty() ||
                   (waiting_.size() < kWaitingFiles && waitingBytes_ < kWaitingBytes);
        });
        if (error_) {
            std::rethrow_exception(error_);  // the writer takes its temporary file with it
        }
        waitingBytes_ += entry.bytes.size();
        waiting_.push_back(std::move(entry));
        ++handed_;
        done = done_;
    }
    work_.notify_one();
    while (!unplaced_.empty() && unplaced_.front().first <= done) {
        const auto known = unplacedEntries_.find(unplaced_.front().second);
        if (--known->second == 0) {
            unplacedEntries_.erase(known);
        }
        unplaced_.pop_front();
    }
    ++unplacedEntries_[key];
    unplaced_.emplace_back(handed_, std::move(key));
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
    settled_.wait(lock, [this] { return done_ == handed_; });
    unplaced_.clear();
    unplacedEntries_.clear();
}

std::uint64_t CommitQueue::Placed() const {
    const std::lock_guard lock(mutex_);
    return placed_;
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
            std::size_t bytes = 0;
            while (!waiting_.empty() && batch.size() < kBatchFiles &&
                   (batch.empty() || bytes + waiting_.front().bytes.size() <= kBatchBytes)) {
                bytes += waiting_.front().bytes.size();
                waitingBytes_ -= waiting_.front().bytes.size();
                batch.push_back(std::move(waiting_.front()));
                waiting_.pop_front();
            }
            failedBefore = error_ != nullptr;
        }
        settled_.notify_all();  // room for a handing thread that waits
        std::exception_ptr failure;
        std::size_t placed = 0;
        if (!failedBefore) {
            placed = PutInPlace(batch, failure);
        }
        const std::size_t taken = batch.size();
        batch.clear();  // a writer not put in place removes its temporary file
        {
            const std::lock_guard lock(mutex_);
            done_ += taken;
            if (!error_) {
                placed_ += placed;
                if (failure) {
                    error_ = failure;
                }
            }
        }
        settled_.notify_all();
    }
}

std::size_t CommitQueue::PutInPlace(Batch& batch, std::exception_ptr& failure) {
    // The files the queue writes itself, in order. A full disk puts the files before it in
    // place first (freeing what they replace), then tries the file again on its own.
    std::size_t placed = 0;
    std::size_t begin = 0;  // the first file of the batch not in place yet
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Entry& entry = batch[i];
        if (entry.writer) {
            continue;  // written by a worker
        }
        for (bool retried = false;; retried = true) {
            try {
                entry.writer = std::make_unique<AtomicFileWriter>(entry.target);
                entry.writer->WriteTextAs(entry.mark);
                entry.writer->Write(entry.bytes);
                entry.writer->CloseWithoutSync();
                std::string().swap(entry.bytes);
                break;
            } catch (...) {
                const int error = entry.writer ? entry.writer->SystemError() : 0;
                entry.writer.reset();
                if (retried || !IsDiskFull(error) || i == begin) {
                    // The files before it still go in place: they were handed first.
                    Batch before;
                    for (std::size_t k = begin; k < i; ++k) {
                        before.push_back(std::move(batch[k]));
                    }
                    std::exception_ptr earlier;
                    const std::size_t done = SyncAndRename(before, before.size(), earlier);
                    failure = earlier ? earlier : std::current_exception();
                    return placed + done;
                }
                Batch before;
                for (std::size_t k = begin; k < i; ++k) {
                    before.push_back(std::move(batch[k]));
                }
                const std::size_t done = SyncAndRename(before, before.size(), failure);
                placed += done;
                if (failure) {
                    return placed;
                }
                begin = i;
            }
        }
    }
    Batch rest;
    for (std::size_t k = begin; k < batch.size(); ++k) {
        rest.push_back(std::move(batch[k]));
    }
    return placed + SyncAndRename(rest, rest.size(), failure);
}

bool CommitQueue::OneSyncForAll(dev_t device) {
    auto known = oneSyncForAll_.find(device);
    if (known == oneSyncForAll_.end()) {
        // ext3 and ext4 commit one journal for the whole file system, in order: the commit an
        // fsync waits for holds the blocks and sizes of every file written out before it.
        const std::string type = FileSystemOf(device);
        known = oneSyncForAll_.emplace(device, type == "ext4" || type == "ext3").first;
    }
    return known->second;
}

std::size_t CommitQueue::SyncAndRename(Batch& batch, std::size_t count,
                                       std::exception_ptr& failure) {
    if (count == 0) {
        return 0;
    }
    std::map<std::filesystem::path, BatchFolder> folders;
    for (std::size_t i = 0; i < count; ++i) {
        const std::filesystem::path& target = batch[i].writer->target();
        folders.try_emplace(FolderOf(target), FolderOf(target), target);
    }
    try {
        // Every file's bytes written out (their write-out began when each was closed), then
        // made durable: one fsync of the last file of each device where that does it for all,
        // else an fsync of each. All before any rename.
        std::map<dev_t, FileDescriptor> lastOfDevice;
        for (std::size_t i = 0; i < count; ++i) {
            AtomicFileWriter& writer = *batch[i].writer;
            if (writer.fd_ >= 0) {
                writer.CloseWithoutSync();
            }
            if (writer.synced_) {
                continue;
            }
            // fsync works on any descriptor of the file; the writer may lack the right to read.
            FileDescriptor fd(::open(writer.temporary_.c_str(), O_WRONLY | O_CLOEXEC));
            struct stat info {};
            if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
                throw FileError::FromErrno(writer.target(), "write", errno);
            }
            if (::sync_file_range(fd.get(), 0, 0,
                                  SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                      SYNC_FILE_RANGE_WAIT_AFTER) != 0 &&
                errno != EINVAL && errno != ENOSYS && errno != ESPIPE) {
                throw FileError::FromErrno(writer.target(), "write", errno);
            }
            if (!OneSyncForAll(info.st_dev)) {
                if (::fsync(fd.get()) != 0) {
                    throw FileError::FromErrno(writer.target(), "write", errno);
                }
            } else {
                lastOfDevice.erase(info.st_dev);
                lastOfDevice.emplace(info.st_dev, ::dup(fd.get()));
            }
            writer.synced_ = true;
        }
        for (const auto& [device, fd] : lastOfDevice) {
            if (::fsync(fd.get()) != 0) {
                throw FileError::FromErrno(batch[count - 1].writer->target(), "write", errno);
            }
        }
    } catch (...) {
        failure = std::current_exception();
        return 0;
    }

    // The renames in order, then each folder's entries on the disk, also for the renames made
    // before one failed.
    std::size_t renamed = 0;
    try {
        for (; renamed < count; ++renamed) {
            batch[renamed].writer->RenameOverTarget();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    for (const auto& [path, folder] : folders) {
        // Some file systems cannot sync a folder at all (EINVAL); the renames stand either way.
        if (folder.fd() >= 0 && ::fsync(folder.fd()) != 0 && errno != EINVAL && !failure) {
            failure =
                std::make_exception_ptr(FileError::FromErrno(folder.firstTarget(), "write", errno));
        }
    }
    return renamed;
}

}  // namespace pf
