/*
 * Exercises a queue that takes ownership of written files and moves them to their targets in
 * order. Handing a writer over does not promise that its file is in place, so the tests look at
 * the folder only after something that waits: Finish, FinishIfPending, the queue's destructor or a
 * SettledOnExit leaving scope.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "common/AtomicFileWriter.h"
#include "common/CommitQueue.h"
#include "common/FileError.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using test::TempDir;

// Returns a writer whose bytes are in a temporary file beside the target, which itself is still
// untouched. The target's folder must exist already, and a writer dropped without a commit takes
// its temporary file with it.
std::unique_ptr<AtomicFileWriter> Written(const std::filesystem::path& target,
                                          const std::string& bytes) {
    auto writer = std::make_unique<AtomicFileWriter>(target);
    writer->Write(bytes);
    writer->CloseWithoutSync();
    return writer;
}

// A set, because directory iteration has no fixed order. Subfolders and leftover temporary files
// are listed too, so the counts and comparisons below catch them.
std::set<std::string> NamesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(CommitQueue, PutsEveryFileInPlaceInTheOrderHanded) {
    TempDir dir;
    dir.Write("out/old.txt", "old contents");
    CommitQueue queue;
    for (int i = 0; i < 300; ++i) {
        queue.Hand(Written(dir / "out" / ("f" + std::to_string(i) + ".txt"), std::to_string(i)));
        // The same target again and again: the last one handed is what stays.
        queue.Hand(Written(dir / "out" / "old.txt", "new " + std::to_string(i)));
    }
    // A writer handed over open is closed by the queue.
    auto open = std::make_unique<AtomicFileWriter>(dir / "out" / "open.txt");
    open->Write("still open");
    queue.Hand(std::move(open));
    queue.Finish();
    EXPECT_EQ(test::ReadBytes(dir / "out" / "old.txt"), "new 299");
    EXPECT_EQ(test::ReadBytes(dir / "out" / "f0.txt"), "0");
    EXPECT_EQ(test::ReadBytes(dir / "out" / "f299.txt"), "299");
    EXPECT_EQ(test::ReadBytes(dir / "out" / "open.txt"), "still open");
    // 300 numbered files plus old.txt and open.txt.
    EXPECT_EQ(NamesIn(dir / "out").size(), 302u);  // no temporary file left
}

TEST(CommitQueue, AFileThatCannotGoInPlaceStopsTheFilesAfterItAndIsNamed) {
    TempDir dir;
    std::filesystem::create_directories(dir / "out");
    CommitQueue queue;
    queue.Hand(Written(dir / "out" / "before.txt", "before"));
    // Settles before.txt ahead of the failure, and shows that a finished queue still accepts
    // files.
    queue.Finish();
    // A folder takes the target's name once its bytes are written: the rename fails.
    auto blocked = Written(dir / "out" / "blocked.txt", "blocked");
    // The order matters: AtomicFileWriter refuses a target that is already a folder, so the writer
    // has to be made first for the failure to happen at the commit.
    std::filesystem::create_directories(dir / "out" / "blocked.txt" / "inside");
    queue.Hand(std::move(blocked));
    try {
        // The error may surface here or in Finish, depending on how far the queue has got, so both
        // calls are inside the try.
        queue.Hand(Written(dir / "out" / "after.txt", "after"));
        queue.Finish();
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("blocked.txt"), std::string::npos) << error.what();
    }
    // The failure is lasting: having been reported once, it is thrown again by later calls to Hand
    // and Finish.
    EXPECT_THROW(queue.Hand(Written(dir / "out" / "later.txt", "later")), FileError);
    EXPECT_THROW(queue.Finish(), FileError);
    // Here blocked.txt is the folder made above. Neither the refused files nor their temporary
    // files remain.
    EXPECT_EQ(NamesIn(dir / "out"), (std::set<std::string>{"before.txt", "blocked.txt"}));
}

TEST(CommitQueue, AFileAboutToBeReadIsInPlaceWhateverItsSpelling) {
    TempDir dir;
    std::filesystem::create_directories(dir / "out" / "sub");
    CommitQueue queue;
    // Enough files that the last is not in place yet unless the queue is waited for.
    for (int i = 0; i < 2000; ++i) {
        queue.Hand(Written(dir / "out" / ("f" + std::to_string(i) + ".txt"), "bytes"));
    }
    queue.Hand(Written(dir / "out" / "last.txt", "last"));
    // The path differs as text from the one handed over but names the same file, so a plain string
    // comparison would miss it and skip the wait.
    queue.FinishIfPending(dir / "out" / "sub" / ".." / "last.txt");
    EXPECT_EQ(test::ReadBytes(dir / "out" / "last.txt"), "last");
    // Nothing pending there: no wait, no error.
    queue.FinishIfPending(dir / "elsewhere" / "last.txt");
}

TEST(CommitQueue, WhatWasHandedIsInPlaceWhenTheQueueGoes) {
    TempDir dir;
    std::filesystem::create_directories(dir / "out");
    {
        // No Finish here: leaving this scope destroys the queue, which must first put all 500
        // files in place.
        CommitQueue queue;
        for (int i = 0; i < 500; ++i) {
            queue.Hand(Written(dir / "out" / ("f" + std::to_string(i) + ".txt"), "bytes"));
        }
    }
    EXPECT_EQ(NamesIn(dir / "out").size(), 500u);
    EXPECT_EQ(test::ReadBytes(dir / "out" / "f499.txt"), "bytes");
}

TEST(CommitQueue, SettledOnExitLeavesTheFilesInPlaceWhenAnErrorEndsTheScope) {
    TempDir dir;
    std::filesystem::create_directories(dir / "out");
    CommitQueue queue;
    try {
        // Declared inside the try, so unwinding destroys it before the handler runs, while the
        // queue itself lives on. The check after the catch therefore depends on this object and
        // not on the queue's destructor, which runs only at the end of the test.
        const SettledOnExit settled(queue);
        for (int i = 0; i < 500; ++i) {
            queue.Hand(Written(dir / "out" / ("f" + std::to_string(i) + ".txt"), "bytes"));
        }
        throw std::runtime_error("a later step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(NamesIn(dir / "out").size(), 500u);
}

}  // namespace
}  // namespace pf
