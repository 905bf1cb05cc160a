#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "common/AtomicFileWriter.h"
#include "common/FileError.h"
#include "common/TextFile.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using Lines = std::vector<std::string>;
using test::TempDir;

TEST(SplitLines, FollowsTheLineBreakRules) {
    const struct {
        std::string bytes;
        Lines expected;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\n\r", {"a", ""}},  // LF then a lone CR: two breaks
        {std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
        {std::string("\0abc", 4), {}},
        {"\xEF\xBB\xBFx", {"\xEF\xBB\xBFx"}},  // a byte-order mark is just bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitLines(c.bytes), c.expected);
        // The same text with every line ended by CR LF, made without the lines.
        EXPECT_EQ(WithCrLfLineEnds(c.bytes), JoinLinesCrLf(c.expected));
        std::string inPlace = c.bytes;
        ToCrLfLineEnds(inPlace);
        EXPECT_EQ(inPlace, JoinLinesCrLf(c.expected)) << c.bytes;
    }
}

TEST(TextFile, WritesCrLfAfterEveryLineAndReadsItBack) {
    TempDir dir;
    const auto file = dir / "list.syn";
    WriteTextLines(file, {"big/large", "", "\xE9t\xE9"});
    EXPECT_EQ(test::ReadBytes(file), "big/large\r\n\r\n\xE9t\xE9\r\n");
    EXPECT_EQ(ReadTextLines(file), (Lines{"big/large", "", "\xE9t\xE9"}));

    WriteTextLines(file, {});
    EXPECT_EQ(test::ReadBytes(file), "");
    EXPECT_EQ(JoinLinesCrLf({"a", "b"}), "a\r\nb\r\n");
}

TEST(TextFile, MissingFileIsEmptyOnlyWhereAllowed) {
    TempDir dir;
    EXPECT_TRUE(ReadTextLinesIfExists(dir / "none.dat").empty());
    try {
        ReadTextLines(dir / "none.dat");
        FAIL() << "expected a FileError";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("none.dat"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("No such file"), std::string::npos);
    }
}

TEST(AtomicFileWriter, FailedWriteKeepsTheOldFileAndNamesIt) {
    TempDir dir;
    const auto file = dir.Write("out/article.txt", "old contents");
    const auto missing = dir / "no-such-folder" / "article.txt";
    try {
        WriteTextLines(missing, {"x"});
        FAIL() << "expected a FileError";
    } catch (const FileError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(missing.string()), std::string::npos) << message;
        EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
    }
    // An exception part way through (the writer is never committed) leaves the target whole
    // and no temporary file behind.
    try {
        AtomicFileWriter writer(file);
        writer.Write(std::string(1 << 20, 'n'));
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(test::ReadBytes(file), "old contents");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir / "out")) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFileWriter, AClosedFileWaitsForCommitAndGoesIfItNeverComes) {
    TempDir dir;
    const auto file = dir.Write("out/article.txt", "old contents");
    const auto count = [&dir] {
        return std::distance(std::filesystem::directory_iterator(dir / "out"),
                             std::filesystem::directory_iterator());
    };
    {
        AtomicFileWriter writer(file);
        writer.Write("abandoned");
        writer.Close();
        EXPECT_EQ(test::ReadBytes(file), "old contents");  // written, not yet in place
        EXPECT_EQ(count(), 2);
    }
    EXPECT_EQ(test::ReadBytes(file), "old contents");
    EXPECT_EQ(count(), 1);

    AtomicFileWriter writer(file);
    writer.Write("new contents");
    writer.Close();
    writer.Commit();
    EXPECT_EQ(test::ReadBytes(file), "new contents");
    EXPECT_EQ(count(), 1);
    EXPECT_THROW(writer.Commit(), FileError);  // once only

    // Closed without its sync, it is synced when committed on its own.
    AtomicFileWriter unsynced(file);
    unsynced.Write("unsynced contents");
    unsynced.CloseWithoutSync();
    EXPECT_EQ(test::ReadBytes(file), "new contents");
    unsynced.Commit();
    EXPECT_EQ(test::ReadBytes(file), "unsynced contents");
    EXPECT_EQ(count(), 1);
}

TEST(AtomicFileWriter, AFolderOfTheTargetsNameIsReportedBeforeAnyWrite) {
    TempDir dir;
    std::filesystem::create_directories(dir / "article.txt");
    try {
        AtomicFileWriter writer(dir / "article.txt");
        FAIL() << "a writer was made for a folder";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("article.txt"), std::string::npos);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(AtomicFileWriter, AWriteProtectedFileIsNotReplaced) {
    TempDir dir;
    const auto file = dir.Write("article.txt", "protected");
    ::chmod(file.c_str(), 0444);
    try {
        WriteTextLines(file, {"new"});
        FAIL() << "a write-protected file was replaced";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("article.txt"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("Permission denied"), std::string::npos);
    }
    EXPECT_EQ(test::ReadBytes(file), "protected");
}

TEST(AtomicFileWriter, LargeWritesArriveWholeAndKeepPermissions) {
    TempDir dir;
    const auto file = dir.Write("big.txt", "x");
    ::chmod(file.c_str(), 0640);
    std::string expected;
    {
        AtomicFileWriter writer(file);
        for (int i = 0; i < 5000; ++i) {
            const std::string line =
                "line " + std::to_string(i) + std::string(i % 300, 'y') + "\r\n";
            writer.Write(line);
            expected += line;
        }
        writer.Write(std::string(700000, 'z'));
        expected += std::string(700000, 'z');
        writer.Commit();
    }
    EXPECT_EQ(test::ReadBytes(file), expected);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// The names in a folder, for checking what a write leaves behind.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFileWriter, NamesUpToTheSystemLimitAreWritten) {
    // The temporary file must fit wherever the final name fits: 255 bytes is the limit of the
    // usual Linux file systems.
    for (const std::size_t length : {5u, 242u, 250u, 255u}) {
        TempDir dir;
        const std::string name = std::string(length - 4, 'k') + ".txt";
        const auto file = dir / name;
        {
            AtomicFileWriter writer(file);
            writer.Write("paragraph\r\n");
            // While it is written, the only file is the temporary one: short, hidden, and not
            // a .txt file, so a folder scan never takes it for an article.
            const auto during = NamesIn(dir.path());
            ASSERT_EQ(during.size(), 1u);
            EXPECT_LE(during[0].size(), 24u) << during[0];
            EXPECT_TRUE(during[0].starts_with('.')) << during[0];
            EXPECT_TRUE(during[0].ends_with(".tmp")) << during[0];
            writer.Commit();
        }
        EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{name}) << length;
        EXPECT_EQ(test::ReadBytes(file), "paragraph\r\n");
        // Replacing it goes through a temporary file as well.
        WriteTextLines(file, {"second"});
        EXPECT_EQ(test::ReadBytes(file), "second\r\n");
    }
}

// The id of a process that has ended: a child that exits at once, reaped.
TEST(AtomicFileWriter, TheTemporaryFilesOfEndedProcessesAreRemovedAndNoOthers) {
    TempDir dir;
    const std::string ended = std::to_string(test::EndedProcessId());
    const std::string running = std::to_string(::getpid());
    const std::string init = "1";  // another user's process: still running
    for (const std::string& name :
         {".pf-" + ended + "-abcdefgh.tmp", ".pf-" + ended + "-01234567.tmp"}) {
        dir.Write(name, "half an article");
    }
    const std::vector<std::string> kept = {
        ".pf-" + running + "-abcdefgh.tmp",  // this process is writing it
        ".pf-" + init + "-abcdefgh.tmp",
        ".pf-abcdefgh.tmp",           // no process id: whose it is is not known
        ".pf-" + ended + "-abc.tmp",  // not a name a writer gives
        ".pf-" + ended + "-abcdefgh.txt",
        "article.txt",
    };
    for (const std::string& name : kept) {
        dir.Write(name, "kept");
    }
    std::filesystem::create_directory(dir / (".pf-" + ended + "-folder00.tmp"));
    std::filesystem::create_symlink(dir / "article.txt", dir / (".pf-" + ended + "-symlink0.tmp"));

    AtomicFileWriter writing(dir / "new.txt");
    writing.Write("in progress");
    RemoveAbandonedTemporaryFiles(dir.path());

    std::vector<std::string> expected = kept;
    expected.push_back(".pf-" + ended + "-folder00.tmp");
    expected.push_back(".pf-" + ended + "-symlink0.tmp");
    const auto names = NamesIn(dir.path());
    for (const std::string& name : expected) {
        EXPECT_TRUE(std::find(names.begin(), names.end(), name) != names.end()) << name;
    }
    EXPECT_EQ(names.size(), expected.size() + 1);  // and the file being written
    writing.Commit();
    EXPECT_EQ(test::ReadBytes(dir / "new.txt"), "in progress");
    RemoveAbandonedTemporaryFiles(dir / "missing");  // nothing to do, no error
}

TEST(AtomicFileWriter, ANameOverTheLimitIsReportedAndLeavesNothing) {
    TempDir dir;
    const auto file = dir / (std::string(252, 'k') + ".txt");  // 256 bytes
    try {
        WriteTextLines(file, {"x"});
        FAIL() << "a 256-byte name was written";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("File name too long"), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(NamesIn(dir.path()).empty());
}

// A FIFO without a writer blocks whoever opens it for reading; /dev/zero never ends. Both are
// refused before they are opened, so these tests end at once. The test program has a CTest
// time-out, so a regression fails instead of hanging the suite.
struct SpecialFiles {
    TempDir dir;
    std::filesystem::path fifo = dir / "fifo.txt";
    std::filesystem::path zeroLink = dir / "zero.syn";

    SpecialFiles() {
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::filesystem::create_symlink("/dev/zero", zeroLink);
    }
    std::vector<std::filesystem::path> All() const {
        return {fifo, zeroLink, std::filesystem::path("/dev/zero")};
    }
};

TEST(TextFile, SpecialFilesAreRefusedWithTheirNameOrPassedOver) {
    SpecialFiles special;
    for (const auto& path : special.All()) {
        EXPECT_EQ(KindOfFile(path), FileKind::Special) << path;
        EXPECT_FALSE(IsReadableRegularFile(path)) << path;
        try {
            ReadFileBytes(path);
            ADD_FAILURE() << "read " << path;
        } catch (const FileError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("\"" + path.string() + "\""), std::string::npos) << message;
            EXPECT_NE(message.find("is not a regular file"), std::string::npos) << message;
        }
        EXPECT_THROW(ReadTextLines(path), FileError);
        // Where a missing file is passed over, so is this.
        EXPECT_TRUE(ReadTextLinesIfExists(path).empty()) << path;
    }
    // A link to a regular file is read like the file.
    const auto real = special.dir.Write("real.syn", "a/b\r\n");
    std::filesystem::create_symlink(real, special.dir / "link.syn");
    EXPECT_EQ(KindOfFile(special.dir / "link.syn"), FileKind::Regular);
    EXPECT_EQ(ReadTextLines(special.dir / "link.syn"), Lines{"a/b"});
    EXPECT_EQ(KindOfFile(special.dir / "none"), FileKind::Missing);
    EXPECT_EQ(KindOfFile(special.dir / "none" / "deeper"), FileKind::Missing);
    EXPECT_EQ(KindOfFile(special.dir.path()), FileKind::Folder);
}

TEST(TextFile, AReadIsBoundedWhereTheCallerSetsABound) {
    TempDir dir;
    const auto file = dir.Write("ten.set", "0123456789");
    EXPECT_EQ(ReadFileBytes(file, 10), "0123456789");
    EXPECT_TRUE(IsReadableRegularFile(file, 10));
    EXPECT_FALSE(IsReadableRegularFile(file, 9));
    EXPECT_THROW(ReadFileBytes(file, 9), FileError);

    // A file just over 64 MiB (sparse: it takes no room) is refused without being read.
    const auto huge = dir / "huge.set";
    { std::ofstream(huge, std::ios::binary).put('x'); }
    std::filesystem::resize_file(huge, kMaxDocumentFileSize + 1);
    try {
        ReadTextLines(huge, kMaxDocumentFileSize);
        FAIL() << "a file over the bound was read";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("huge.set"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("larger than 64 MiB"), std::string::npos)
            << error.what();
    }
    // Without a bound (articles, word lists) a large file is no error.
    std::filesystem::resize_file(huge, 3 << 20);
    EXPECT_EQ(ReadFileBytes(huge).size(), std::size_t{3} << 20);
}

}  // namespace
}  // namespace pf
