/*
 * Runs the folder scan on real files below a temporary folder and checks which articles it
 * reports, in what order, and how it stops. RecordingScan takes the place of the user interface:
 * it keeps the rows handed to it, counts the service calls and can ask for a cancel after a given
 * number of them. Tests that depend on file permissions set these first and then scan through
 * AsUnprivilegedUser. The remaining tests call the rules for first lines, attributes, binary
 * content, extensions and sort order directly.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "common/FileError.h"
#include "engine/ArticleScan.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using test::TempDir;
using Strings = std::vector<std::string>;

class RecordingScan : public ScanObserver {
public:
    void AddRow(SourceArticle row) override { rows.push_back(std::move(row)); }
    void ServiceUserInterface() override {
        ++services;
        // Zero leaves cancelling off. Once raised, the flag stays set, so a scan that asks for it
        // only later still sees it.
        if (cancelAfterServices > 0 && services >= cancelAfterServices) {
            cancel = true;
        }
    }
    bool CancelRequested() const override { return cancel; }

    Strings Paths(const std::filesystem::path& base) const {
        Strings paths;
        for (const auto& row : rows) {
            paths.push_back(std::filesystem::path(row.FullPath).lexically_relative(base).string());
        }
        return paths;
    }

    std::vector<SourceArticle> rows;
    int services = 0;
    int cancelAfterServices = 0;
    bool cancel = false;
};

// Runs check where permissions apply: in a child process as the user "nobody" when the tests
// run as root (root reads everything), else in this process. Returns what check returned.
bool AsUnprivilegedUser(const std::function<bool()>& check) {
    if (::geteuid() != 0) {
        return check();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed first, because after setuid the process no longer has the right to
        // change it. _exit then ends the child without running the exit handlers it inherited from
        // the test program.
        const bool passed = ::setgid(65534) == 0 && ::setuid(65534) == 0 && check();
        ::_exit(passed ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only the exit code comes back from the child. A failed expectation or a variable set in
    // there would be lost to the parent, so check has to report through its return value. A child
    // killed by a signal counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder that another user can enter and read.
void OpenToEveryone(const TempDir& dir) {
    // Read permission lets the other user list the folder, execute permission lets them reach what
    // is in it; the scan needs both.
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                        std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                        std::filesystem::perms::others_exec);
}

TEST(ScanArticleFolder, ListsTxtFilesInNameOrderWithSubfoldersInPlace) {
    TempDir dir;
    dir.Write("b.txt", "b");
    dir.Write("A.TXT", "a");
    dir.Write("c/inner.txt", "inner");
    dir.Write("c/deeper/z.txt", "z");
    dir.Write("d.txt", "d");
    dir.Write("_under.txt", "u");  // "_" sorts after the letters, as capitals compare
    dir.Write("e.txt.bak", "no");
    dir.Write("noext", "no");
    dir.Write("other/a.txt", "same name");
    RecordingScan scan;
    EXPECT_TRUE(ScanArticleFolder(dir.path().string(), scan));
    // Files and subfolders are sorted together by name: the contents of c stand between b.txt and
    // d.txt, and inside c the folder deeper comes before inner.txt.
    EXPECT_EQ(scan.Paths(dir.path()), (Strings{"A.TXT", "b.txt", "c/deeper/z.txt", "c/inner.txt",
                                               "d.txt", "other/a.txt", "_under.txt"}));
    const auto& first = scan.rows[0];
    EXPECT_EQ(first.FileName, "A.TXT");
    EXPECT_EQ(first.FirstLine, "a");
    EXPECT_EQ(first.FullPath, (dir.path() / "A.TXT").string());
    EXPECT_TRUE(std::all_of(scan.rows.begin(), scan.rows.end(),
                            [](const SourceArticle& row) { return row.Checked; }));
}

TEST(ScanArticleFolder, SkipsHiddenEntriesAndSymbolicLinks) {
    TempDir dir;
    // HasTxtExtension accepts this name, so it is the leading dot that has to keep it out.
    dir.Write(".txt", "hidden by its dot");
    dir.Write(".hidden.txt", "hidden");
    dir.Write(".folder/in.txt", "inside a hidden folder");
    dir.Write("real/r.txt", "r");
    dir.Write("shown.txt", "s");
    // If links were followed, shown.txt and r.txt would each be listed a second time under another
    // name.
    std::filesystem::create_symlink(dir / "shown.txt", dir / "link.txt");
    std::filesystem::create_directory_symlink(dir / "real", dir / "linked");
    RecordingScan scan;
    ScanArticleFolder(dir.path().string(), scan);
    EXPECT_EQ(scan.Paths(dir.path()), (Strings{"real/r.txt", "shown.txt"}));
}

TEST(ScanArticleFolder, ServicesTheInterfaceAndCanBeCancelled) {
    TempDir dir;
    for (const char* name : {"1.txt", "2.txt", "3.txt", "4.txt"}) {
        dir.Write(name, name);
    }
    RecordingScan full;
    ScanArticleFolder(dir.path().string(), full);
    // Once for the folder, then before every entry and after every row.
    EXPECT_EQ(full.services, 1 + 4 + 4);

    RecordingScan cancelled;
    cancelled.cancelAfterServices = 4;  // after the second row
    // A cancelled scan returns false, and the rows added until then stay with the observer.
    EXPECT_FALSE(ScanArticleFolder(dir.path().string(), cancelled));
    EXPECT_EQ(cancelled.Paths(dir.path()), (Strings{"1.txt", "2.txt"}));
}

TEST(ScanArticleFolder, AnUnreadableFileStopsTheScanAndKeepsTheRowsSoFar) {
    TempDir dir;
    OpenToEveryone(dir);
    dir.Write("a.txt", "a");
    const auto locked = dir.Write("b.txt", "b");
    dir.Write("c.txt", "c");
    // b.txt sorts between the other two, so the expected rows show both that a.txt was kept and
    // that c.txt was not reached.
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        RecordingScan scan;
        try {
            ScanArticleFolder(dir.path().string(), scan);
            return false;
        } catch (const FileError& error) {
            return std::string(error.what()).find("b.txt") != std::string::npos &&
                   scan.Paths(dir.path()) == Strings{"a.txt"};
        }
    }));
}

TEST(ScanArticleFolder, ASubfolderThatCannotBeOpenedIsPassedOver) {
    TempDir dir;
    OpenToEveryone(dir);
    dir.Write("a.txt", "a");
    dir.Write("lost+found/x.txt", "not the user's");
    dir.Write("z.txt", "z");
    std::filesystem::permissions(dir / "lost+found", std::filesystem::perms::none);
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        RecordingScan scan;
        // The closed subfolder sorts between the two files. Reaching z.txt and returning true
        // shows that it neither ends the scan nor counts as a cancel.
        return ScanArticleFolder(dir.path().string(), scan) &&
               scan.Paths(dir.path()) == (Strings{"a.txt", "z.txt"});
    }));
    // The chosen folder itself is still an error when it cannot be opened.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::none);
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        RecordingScan scan;
        try {
            ScanArticleFolder(dir.path().string(), scan);
        } catch (const FileError&) {
            return true;
        }
        return false;
    }));
}

TEST(ScanArticleFolder, AMissingFolderIsAnErrorNamingIt) {
    TempDir dir;
    RecordingScan scan;
    EXPECT_THROW(ScanArticleFolder((dir / "none").string(), scan), FileError);
}

TEST(ReadFirstLine, GivesTheFirstNonEmptyLineAsItStands) {
    TempDir dir;
    // Leading \r and \n are skipped in any mix, but spaces count as text: the line of three spaces
    // is the answer, not the line after it. The row with a NUL gives its length of 8, because a
    // string made from the bare literal would end before the title.
    const struct {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"\r\n\n\r\r\n", ""},
        {"   \r\nnext", "   "},
        {"\r\n\r\nTitle here \r\nbody", "Title here "},
        {"\nlast line without break", "last line without break"},
        {std::string("\r\n\0title", 8), ""},                       // a NUL ends the text
        {std::string(100000, '\n') + "far down\r\n", "far down"},  // beyond one read
    };
    for (const auto& c : cases) {
        const auto path = dir.Write("f.txt", c.bytes);
        EXPECT_EQ(ReadFirstLine(path), c.expected);
    }
    EXPECT_THROW(ReadFirstLine(dir / "missing.txt"), FileError);
}

TEST(ScanRules, AttributeRuleTakesOnlyTheListedBits) {
    // 0x75 is the sum of 0x01, 0x04, 0x10, 0x20 and 0x40, each of which is also taken alone. One
    // other bit is enough to refuse a value: 0x20 is taken, 0x22 is not.
    const struct {
        std::uint32_t attributes;
        bool taken;
    } cases[] = {
        {0x00, true},   {0x01, true},   {0x04, true},   {0x10, true},   {0x20, true},
        {0x40, true},   {0x75, true},   {0x02, false},  {0x22, false},  {0x80, false},
        {0x100, false}, {0x400, false}, {0x410, false}, {0x800, false}, {0x2020, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsTakenByAttributes(c.attributes), c.taken) << std::hex << c.attributes;
    }
}

// The bytes of a literal, the zero bytes in it included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
    // N counts the zero that ends the literal, hence the minus one.
    return std::string(literal, N - 1);
}

TEST(ScanRules, BinaryBytesAreTheOnesWithANulOrMostlyControlCharacters) {
    // Without a NUL, control characters have to make up more than a third of the bytes: 4 of 10
    // are enough, 3 of 9 are exactly a third and pass as text. \177 counts as one of them, which
    // gives 5 of 7.
    const struct {
        std::string bytes;
        bool binary;
    } cases[] = {
        {"", false},
        {"Plain text\r\n\tindented\fnext page\n", false},
        {"Caf\xE9 and na\xC3\xAFve", false},  // 8-bit and UTF-8 letters are text
        {Bytes("text\0more"), true},          // one NUL is enough
        {"\1\2\3\4abcdef", true},             // 4 of 10 are control characters
        {"\1\2\3abcdef", false},              // a third is not yet more than a third
        {"\x1B[1mbold\x1B[0m words of text", false},
        {"\177\177\177\177\177ab", true},
        // UTF-16 behind its mark is judged by its text, not by its zero bytes.
        {Bytes("\xFF\xFEH\0i\0 \0t\0h\0e\0r\0e\0\r\0\n\0"), false},
        {Bytes("\xFE\xFF\0H\0i\0\n"), false},
        {Bytes("\xFF\xFE\0\0\0\0\1\0"), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LooksBinary(c.bytes), c.binary) << testing::PrintToString(c.bytes);
    }
    TempDir dir;
    EXPECT_TRUE(FileLooksBinary(dir.Write("a.txt", std::string("GIF89a\0\0", 8))));
    EXPECT_FALSE(FileLooksBinary(dir.Write("b.txt", "words")));
    EXPECT_FALSE(FileLooksBinary(dir.path() / "missing.txt"));  // its reader names the error
}

TEST(ScanRules, TxtExtensionAndOrder) {
    EXPECT_TRUE(HasTxtExtension("a.TXT"));
    EXPECT_TRUE(HasTxtExtension(".txt"));
    EXPECT_TRUE(HasTxtExtension("my.notes.Txt"));
    EXPECT_FALSE(HasTxtExtension("a.txt.bak"));
    EXPECT_FALSE(HasTxtExtension("a"));
    EXPECT_FALSE(HasTxtExtension("atxt"));

    Strings names = {"b", "_x", "B", "a", "ab", "A", "aB"};
    // Letters compare as capitals, which puts _ (0x5F) behind Z (0x5A). Names that are equal in
    // this sense are ordered by their bytes, A before a and aB before ab; without that second step
    // std::sort could leave such pairs in either order.
    std::sort(names.begin(), names.end(),
              [](const std::string& l, const std::string& r) { return ScanOrderLess(l, r); });
    EXPECT_EQ(names, (Strings{"A", "a", "aB", "ab", "B", "b", "_x"}));
}

}  // namespace
}  // namespace pf
