#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/AtomicFileWriter.h"
#include "common/ByteOrderMark.h"
#include "common/WorkerThreads.h"

namespace pf {

// Puts the files of a run in place in the order they are handed over, on a thread of its own
// and many at a time, each whole or not at all: after a crash a target holds its old bytes or
// all its new ones.
//
// A writer's own Commit() flushes the disk twice for its file, which for thousands of small
// files is most of a run. Here the queue writes a batch of files (or takes files a worker
// wrote), starts each one's write-out as it is closed, waits for all of them, and then makes
// them durable together before any is renamed over its target: on ext4 (and ext3) one fsync
// of the batch's last file commits the journal that holds every file's blocks and size, and
// its flush puts the data written before it on the disk as well; on any other file system each
// file is synced. Only the run's own files are flushed, so a run never waits for the dirty
// data of other programs (a sync of the whole file system would). One sync of each folder then
// puts the renames there.
//
// Room on the disk: a batch's files take room beside the files they replace until they are
// renamed. When the disk is full, the files of the batch written so far are put in place first
// (letting go of what they replace) and the file is written again on its own; so a run needs
// at most one file's room more than one writing its files one at a time, beside the long
// articles' copies that workers write piece by piece (one per worker at most).
//
// One thread hands files over and calls Finish() (a run's own); the queue's thread does the
// rest. When a file cannot be put in place, no file handed after it is (as if the writing had
// stopped at it), and its error is thrown to the handing thread at its next call.
class CommitQueue {
public:
    CommitQueue();
    // Puts in place every file handed over that is not yet; an error is dropped here (Finish()
    // throws it).
    ~CommitQueue();

    CommitQueue(const CommitQueue&) = delete;
    CommitQueue& operator=(const CommitQueue&) = delete;

    // A writer whose bytes are all written, closed (with or without a sync) or not. Throws the
    // FileError of a file handed over earlier that could not be put in place.
    void Hand(std::unique_ptr<AtomicFileWriter> writer);
    // The bytes of a file to write at `target`; the queue writes them, as text of the mark's
    // encoding when it has one (AtomicFileWriter::WriteTextAs).
    void Hand(std::filesystem::path target, std::string bytes,
              ByteOrderMark mark = ByteOrderMark::None);
    // Waits until every file handed over is in place and on the disk; throws the first error.
    void Finish();
    // Finish(), when a file handed over and not yet in place is to be written at `path`: a
    // file is read only once it holds what was written to it before.
    void FinishIfPending(const std::filesystem::path& path);
    // Waits like Finish() but throws nothing: the error stays for Finish().
    void Settle() noexcept;

    // Files handed over so far, and of them the first ones in place (in the order handed:
    // after an error, those before the file that failed).
    std::uint64_t Handed() const { return handed_; }
    std::uint64_t Placed() const;

private:
    struct Entry {
        std::unique_ptr<AtomicFileWriter> writer;  // a file a worker wrote, or the queue's own
        std::filesystem::path target;              // for bytes the queue writes
        std::string bytes;
        ByteOrderMark mark = ByteOrderMark::None;
    };
    using Batch = std::vector<Entry>;

    void Enqueue(Entry entry, const std::filesystem::path& target);
    void Serve(const std::stop_token& stop);
    // Writes, syncs and renames the batch; returns how many of its files are in place, and
    // sets `failure` to the error of the first that is not.
    std::size_t PutInPlace(Batch& batch, std::exception_ptr& failure);
    // Puts the written files [0, count) of the batch on the disk and renames them in order;
    // returns how many are in place.
    std::size_t SyncAndRename(Batch& batch, std::size_t count, std::exception_ptr& failure);
    // Whether one fsync of a file makes every file written out before it durable on `device`.
    bool OneSyncForAll(dev_t device);
    // The folder's identity (device and inode) and the name: two spellings of one entry
    // compare equal. The path as written when its folder cannot be looked at.
    std::string EntryKey(const std::filesystem::path& path);

    mutable std::mutex mutex_;
    std::condition_variable_any work_;  // the queue's thread waits here for files
    std::condition_variable settled_;   // the handing thread waits here for batches
    std::deque<Entry> waiting_;         // handed, not taken yet
    std::size_t waitingBytes_ = 0;      // of the bytes the queue is to write
    std::uint64_t handed_ = 0;
    std::uint64_t done_ = 0;    // taken and done with, in place or not
    std::uint64_t placed_ = 0;  // in place, in order
    std::exception_ptr error_;

    // The handing thread's own: the files not known to be in place (their number among those
    // handed, their entry), and each folder's identity looked up once.
    std::deque<std::pair<std::uint64_t, std::string>> unplaced_;
    std::unordered_map<std::string, std::size_t> unplacedEntries_;
    std::unordered_map<std::string, std::string> folderKeys_;

    // The queue's thread's own: what each device's file system is, looked up once.
    std::map<dev_t, bool> oneSyncForAll_;

    // Last: started once the rest is in place, joined before it goes.
    WorkerThreads thread_;
};

// However a scope is left, an exception included, the queue's files are in place when it ends:
// what a stage wrote before its error is there when the error reaches the user.
class SettledOnExit {
public:
    explicit SettledOnExit(CommitQueue& commits) : commits_(commits) {}
    ~SettledOnExit() { commits_.Settle(); }
    SettledOnExit(const SettledOnExit&) = delete;
    SettledOnExit& operator=(const SettledOnExit&) = delete;

private:
    CommitQueue& commits_;
};

}  // namespace pf
