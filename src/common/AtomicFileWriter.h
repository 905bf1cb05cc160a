#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/ByteOrderMark.h"

namespace pf {

// Writes a file whole or not at all. The bytes go to a temporary file in the target's folder,
// through a large buffer; Close() puts them on the disk (fsync) and Commit() renames the file
// over the target, then puts the folder's new entry on the disk too, so that after a crash the
// target holds either its old bytes or all the new ones. Close() may come first, so that one
// thread writes the file and another puts it in place. Until the rename the old file stays as
// it was, and a writer destroyed without Commit() (an error, an exception) removes the
// temporary file. Every failure throws FileError naming the target and the system's reason;
// when only the folder's entry could not be put on the disk, the new file is already in place.
//
// Each of those syncs is a flush of the disk. A run that writes thousands of small files hands
// them to a CommitQueue instead, closed with CloseWithoutSync(): it makes the bytes of many
// files durable together before it renames any of them.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter();

    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes);
    // From here on what is written is UTF-8 text that goes into the file as a file of the mark
    // holds it (see common/ByteOrderMark.h): the mark first, then the text in its encoding. A
    // mark of None leaves the bytes as they are. Comes before the first Write().
    void WriteTextAs(ByteOrderMark mark);
    // Writes what is buffered, puts it on the disk and closes the temporary file; only
    // Commit() may follow.
    void Close();
    // The same without waiting for the bytes to reach the disk: their write-out is started, and
    // a CommitQueue makes many files durable at once. Commit() still may follow, and then syncs
    // the file first.
    void CloseWithoutSync();
    void Commit();

    const std::filesystem::path& target() const { return target_; }
    // The system's error of the write that failed (ENOSPC, ...); 0 while none did.
    int SystemError() const { return systemError_; }

private:
    friend class CommitQueue;

    void WriteBytes(std::string_view bytes);
    void Flush();
    void Discard() noexcept;
    // Closes the temporary file, after an fsync when `sync`; the buffer is given back.
    void CloseTemporary(bool sync);
    // Puts on the disk the bytes of a temporary file closed without a sync.
    void SyncClosedTemporary();
    // The rename alone: the caller has put the bytes on the disk and puts the folder there.
    void RenameOverTarget();
    void FailWith(int error);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool synced_ = false;
    int systemError_ = 0;
    std::string buffer_;
    std::unique_ptr<MarkedTextEncoder> encoder_;  // a file of a mark
};

// The folder a file lies in: "." for a bare name, whose parent path is empty.
std::filesystem::path FolderOf(const std::filesystem::path& file);

// A path in the folder for a temporary file of the kind a writer makes: hidden from the folder
// scan, and known to RemoveAbandonedTemporaryFiles as this process's. Another writer of large
// files (the kept lists) names its files so too.
std::filesystem::path NewTemporaryPath(const std::filesystem::path& folder);

// Removes the temporary files that writers left in the folder when their process was killed
// mid-write (a second Ctrl-C, a crash) and never got to remove them. The files of a process
// that still runs, this one included, stay. A file that cannot be removed is left: it is only
// clutter, hidden from the folder scan.
void RemoveAbandonedTemporaryFiles(const std::filesystem::path& folder);

}  // namespace pf
