#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/AtomicFileWriter.h"
#include "common/WorkerThreads.h"

namespace pf {

// Puts written files in place in the order they are handed over, on a thread of its own and
// many at a time. A writer's own Commit() flushes the disk twice for its file (its bytes, then
// its folder's entry), which for thousands of small files is most of a run. Here one sync of
// the file system puts the bytes of every file of a batch on the disk before any of them is
// renamed over its target, and one sync of each folder then puts the renames there: after a
// crash each target still holds its old bytes or all the new ones. A file is in place a moment
// after it is handed over; Finish() waits for that.
//
// One thread hands files over and calls Finish() (a run's own); the queue's thread does the
// rest. When a file cannot be put in place, no file handed after it is (as if the writing had
// stopped at it), and the error is thrown to the handing thread.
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
    // Waits until every file handed over is in place and on the disk; throws the first error.
    void Finish();
    // Finish(), when a file handed over and not yet in place is to be written at `path`: a
    // file is read only once it holds what was written to it before.
    void FinishIfPending(const std::filesystem::path& path);
    // Waits like Finish() but throws nothing: the error stays for Finish().
    void Settle() noexcept;

private:
    using Batch = std::vector<std::unique_ptr<AtomicFileWriter>>;

    void Serve(const std::stop_token& stop);
    static void PutInPlace(Batch& batch);
    // The folder's identity (device and inode) and the name: two spellings of one entry
    // compare equal. The path as written when its folder cannot be looked at.
    std::string EntryKey(const std::filesystem::path& path);

    std::mutex mutex_;
    std::condition_variable_any work_;  // the queue's thread waits here for files
    std::condition_variable settled_;   // the handing thread waits here for batches
    std::deque<std::unique_ptr<AtomicFileWriter>> waiting_;  // handed, not taken yet
    std::uint64_t handed_ = 0;
    std::uint64_t placed_ = 0;  // taken and done with, in place or not
    std::exception_ptr error_;

    // The handing thread's own: the files not known to be in place (their number among those
    // handed, their entry), and each folder's identity looked up once.
    std::deque<std::pair<std::uint64_t, std::string>> unplaced_;
    std::unordered_map<std::string, std::size_t> unplacedEntries_;
    std::unordered_map<std::string, std::string> folderKeys_;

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
