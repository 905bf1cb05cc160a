#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
}  // namespace pf
