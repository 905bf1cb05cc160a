/*
 * Checks how the synonym list and the ignored keyword list are loaded, edited, switched and saved,
 * by comparing the list in memory with the exact bytes on disk. The file tests start a manager on
 * a temporary folder, change its list through the manager or the list it exposes, then read the
 * file back. Many of them force a failure, using a folder in place of a file, a missing folder, a
 * throwing callback or a file size limit, and check that neither the old file nor the edit in
 * memory is lost. The last tests cover splitting a group line into words and joining words into a
 * line.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "common/FileError.h"
#include "support/TempDir.h"
#include "wordlists/GroupLine.h"
#include "wordlists/IgnoreList.h"
#include "wordlists/SynonymList.h"

namespace pf {
namespace {

TEST(SynonymListTest, StartupTakesTheBrandedListOrTheDefaultOne) {
    test::TempDir dir;
    dir.Write("synonyms.syn", "fast/quick\r\nBig/Large\r\n");
    SynonymList fromDefault(dir.path());
    fromDefault.StartupLoad("");
    EXPECT_EQ(fromDefault.SynonymListPath(), (dir / "synonyms.syn").string());
    // The file has "fast/quick" first, so this order shows that loading sorts the lines as well as
    // stripping their CR LF endings.
    EXPECT_EQ(fromDefault.Groups().Items(), (std::vector<std::string>{"Big/Large", "fast/quick"}));

    const auto branded = dir.Write("other/branded.syn", "x/y");
    SynonymList fromBranding(dir.path());
    fromBranding.StartupLoad(branded.string());
    EXPECT_EQ(fromBranding.SynonymListPath(), branded.string());
    EXPECT_EQ(fromBranding.Groups().Items(), std::vector<std::string>{"x/y"});

    SynonymList missing(dir.path());
    // A path with no file behind it loads as an empty list and does not throw, unlike a path that
    // exists but cannot be read.
    missing.StartupLoad((dir / "gone.syn").string());
    EXPECT_EQ(missing.Groups().Count(), 0);
}

TEST(SynonymListTest, SwitchRecordsThePathAndReloads) {
    test::TempDir dir;
    dir.Write("synonyms.syn", "default/list");
    const auto second = dir.Write("second.syn", "b/c\na/z\n");
    std::vector<std::string> stored;
    // The callback stands in for whatever stores the chosen path; it collects the paths so that
    // their number and order can be compared at the end.
    SynonymList list(dir.path(), [&](const std::string& path) { stored.push_back(path); });
    list.StartupLoad("");
    // Loading at start-up must not report a path; only a switch does.
    EXPECT_TRUE(stored.empty());

    // Selects a line first, so that the -1 below shows the reload clearing the selection and not
    // just a list that never had one.
    list.Groups().SetSelectedIndex(0);
    list.SwitchSynonymList(second.string());
    EXPECT_EQ(list.SynonymListPath(), second.string());
    EXPECT_EQ(list.Groups().Items(), (std::vector<std::string>{"a/z", "b/c"}));
    EXPECT_EQ(list.Groups().SelectedIndex(), -1);

    // Switching to a file that does not exist yet is allowed: the list becomes empty and the path
    // is recorded like any other.
    list.SwitchSynonymList((dir / "new.syn").string());
    EXPECT_EQ(list.Groups().Count(), 0);

    // An empty path means the default list, and the callback receives the full path of
    // synonyms.syn, not the empty string.
    list.SwitchSynonymList("");
    EXPECT_EQ(list.SynonymListPath(), (dir / "synonyms.syn").string());
    EXPECT_EQ(list.Groups().Items(), std::vector<std::string>{"default/list"});
    EXPECT_EQ(stored, (std::vector<std::string>{second.string(), (dir / "new.syn").string(),
                                                (dir / "synonyms.syn").string()}));
}

TEST(SynonymListTest, AFailedSwitchNeverLeavesOneFilesGroupsUnderAnothersPath) {
    test::TempDir dir;
    dir.Write("synonyms.syn", "default/list");
    const auto other = dir.Write("other.syn", "fast/quick");
    SynonymList list(dir.path(), [](const std::string&) {
        throw FileError("dbsettings.dat", "Cannot write file \"dbsettings.dat\": Read-only");
    });
    list.StartupLoad("");

    // Recording the path fails after the switch: path and groups are both the new file's,
    // so saving writes the new file's own groups back.
    EXPECT_THROW(list.SwitchSynonymList(other.string()), FileError);
    EXPECT_EQ(list.SynonymListPath(), other.string());
    EXPECT_EQ(list.Groups().Items(), std::vector<std::string>{"fast/quick"});
    list.SaveSynonymList();
    EXPECT_EQ(test::ReadBytes(other), "fast/quick\r\n");

    // A list that cannot be read (here a folder) leaves the current list in force.
    std::filesystem::create_directory(dir / "folder.syn");
    // The callback would throw a FileError too, so the exception alone proves little; the
    // unchanged path and groups below show that reading failed before anything was replaced.
    EXPECT_THROW(list.SwitchSynonymList((dir / "folder.syn").string()), FileError);
    EXPECT_EQ(list.SynonymListPath(), other.string());
    EXPECT_EQ(list.Groups().Items(), std::vector<std::string>{"fast/quick"});
    EXPECT_EQ(test::ReadBytes(dir / "synonyms.syn"), "default/list");
}

TEST(WordListsTest, AListThatCouldNotBeReadAtStartUpIsNeverWrittenOver) {
    // A folder where the file should be cannot be read, as a file without read permission
    // cannot (root reads any file, so the tests use a folder). The save is refused before it
    // is tried: the message says why.
    test::TempDir dir;
    // Returns true only for a FileError whose message has the "could not be read" text. A write
    // that succeeds, or one that fails with another FileError message, gives false, so an ordinary
    // write error cannot pass for the refusal.
    const auto refusedAsUnread = [](const auto& write) {
        try {
            write();
        } catch (const FileError& error) {
            return std::string(error.what()).find("could not be read") != std::string::npos;
        }
        return false;
    };
    std::filesystem::create_directory(dir / "synonyms.syn");
    std::filesystem::create_directory(dir / "ignorekwds.dat");

    SynonymList synonyms(dir.path());
    EXPECT_THROW(synonyms.StartupLoad(""), FileError);
    // The failed load still leaves a list that can be edited in memory; only saving it is refused.
    synonyms.Groups().Add("new/group");
    EXPECT_TRUE(refusedAsUnread([&] { synonyms.SaveSynonymList(); }));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "synonyms.syn"));
    // Another list in force can be saved again.
    synonyms.SwitchSynonymList((dir / "other.syn").string());
    // The file holds just "a/b" afterwards, so "new/group", added before the switch, was dropped
    // with the old list.
    synonyms.Groups().Add("a/b");
    synonyms.SaveSynonymList();
    EXPECT_EQ(test::ReadBytes(dir / "other.syn"), "a/b\r\n");

    IgnoreList keywords(dir.path());
    EXPECT_THROW(keywords.StartupLoad(), FileError);
    EXPECT_TRUE(refusedAsUnread([&] { keywords.AddIgnoredKeyword("apple"); }));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "ignorekwds.dat"));
}

TEST(SynonymListTest, SaveWritesSortedLinesAndAFailureKeepsTheEdit) {
    test::TempDir dir;
    SynonymList list(dir.path());
    list.StartupLoad("");
    list.Groups().Add("zebra/horse");
    list.Groups().Add("");
    // An empty line is a valid item: it sorts first and is saved as a bare CR LF.
    list.Groups().Add("Apple/pear");
    list.SaveSynonymList();  // creates the missing file
    EXPECT_EQ(test::ReadBytes(dir / "synonyms.syn"), "\r\nApple/pear\r\nzebra/horse\r\n");

    // The switch itself succeeds, since a missing file counts as an empty list; the missing folder
    // matters only when the save tries to write.
    list.SwitchSynonymList((dir / "no-folder" / "list.syn").string());
    list.Groups().Add("kept");
    try {
        list.SaveSynonymList();
        FAIL() << "saved into a missing folder";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("list.syn"), std::string::npos);
    }
    EXPECT_EQ(list.Groups().Items(), std::vector<std::string>{"kept"});
}

// Lets no file of this process grow beyond a few bytes while it lives, so that a write fails
// part way whoever runs the test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with an error instead, so this must come before the limit is
        // lowered.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        // Only the soft limit changes. Lowering the hard limit as well would stop an unprivileged
        // process from raising it again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse order: the old limit is back before the signal can end the
    // process again.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(SynonymListTest, WriteFailingPartWayLeavesTheOldFileWhole) {
    test::TempDir dir;
    dir.Write("synonyms.syn", "old/list\r\n");
    SynonymList list(dir.path());
    list.StartupLoad("");
    list.Groups().Add(std::string(4096, 'x') + "/long");
    {
        // 64 bytes leave room for the old 10-byte file but not for the new content of more than
        // 4096 bytes. The inner block lifts the limit before the file is checked and saved again.
        FileSizeLimit limit(64);
        EXPECT_THROW(list.SaveSynonymList(), FileError);
    }
    EXPECT_EQ(test::ReadBytes(dir / "synonyms.syn"), "old/list\r\n");
    // The edit survived the failed save, so the next save needs no second Add.
    EXPECT_EQ(list.Groups().Count(), 2);
    list.SaveSynonymList();
    // 4096 letters and "/long" (5), their CR LF (2), and "old/list" with its CR LF (10).
    EXPECT_EQ(test::ReadBytes(dir / "synonyms.syn").size(), 4096u + 5 + 2 + 10);
}

TEST(IgnoreListTest, AddTrimsRefusesDuplicatesAndAlwaysSaves) {
    test::TempDir dir;
    IgnoreList list(dir.path());
    list.StartupLoad();
    EXPECT_EQ(list.Keywords().Count(), 0);

    EXPECT_TRUE(list.AddIgnoredKeyword(" \tApple \r"));
    // The new keyword is stored trimmed and becomes the selected item.
    EXPECT_EQ(list.Keywords().Item(list.Keywords().SelectedIndex()), "Apple");
    EXPECT_EQ(test::ReadBytes(dir / "ignorekwds.dat"), "Apple\r\n");

    // With the file gone, its return below proves that a refused keyword still leads to a save.
    // "APPLE" is refused because duplicates are compared without regard to case, the blank one
    // because nothing is left after trimming.
    std::filesystem::remove(dir / "ignorekwds.dat");
    EXPECT_FALSE(list.AddIgnoredKeyword("APPLE"));
    EXPECT_FALSE(list.AddIgnoredKeyword("   "));
    EXPECT_EQ(test::ReadBytes(dir / "ignorekwds.dat"), "Apple\r\n");  // written again

    EXPECT_TRUE(list.AddIgnoredKeyword("home loan"));
    EXPECT_TRUE(list.AddIgnoredKeyword("banana"));
    EXPECT_EQ(test::ReadBytes(dir / "ignorekwds.dat"), "Apple\r\nbanana\r\nhome loan\r\n");
}

TEST(IgnoreListTest, RemoveCheckedThenSave) {
    test::TempDir dir;
    dir.Write("ignorekwds.dat", "c\nA\nb\nb\n\n");  // written elsewhere: duplicates, an empty line
    IgnoreList list(dir.path());
    list.StartupLoad();
    // Loading keeps the duplicate and the empty line; it is only adding through AddIgnoredKeyword
    // that refuses them.
    EXPECT_EQ(list.Keywords().Items(), (std::vector<std::string>{"", "A", "b", "b", "c"}));

    list.RemoveCheckedKeywords();  // nothing checked: the file is rewritten, sorted
    EXPECT_EQ(test::ReadBytes(dir / "ignorekwds.dat"), "\r\nA\r\nb\r\nb\r\nc\r\n");

    list.Keywords().SetChecked(0, true);
    // Index 3 is the second "b". Removal goes by the checked position and not by the text, so the
    // first "b" stays.
    list.Keywords().SetChecked(3, true);
    list.RemoveCheckedKeywords();
    EXPECT_EQ(test::ReadBytes(dir / "ignorekwds.dat"), "A\r\nb\r\nc\r\n");

    list.Keywords().SetAllChecked(true);
    list.RemoveCheckedKeywords();
    // Removing every keyword leaves an empty file, without even a line ending.
    EXPECT_EQ(test::ReadBytes(dir / "ignorekwds.dat"), "");
}

TEST(IgnoreListTest, FailedSaveNamesTheFileAndKeepsTheKeyword) {
    test::TempDir dir;
    IgnoreList list(dir / "missing-folder");
    try {
        list.AddIgnoredKeyword("word");
        FAIL() << "saved into a missing folder";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("ignorekwds.dat"), std::string::npos);
    }
    // The keyword was added before the save failed and is not taken back.
    EXPECT_EQ(list.Keywords().IndexOf("word"), 0);
}

TEST(GroupLineTest, ParseDropsBlankPiecesAndKeepsSpaces) {
    // Pieces that are empty or only spaces and tabs are dropped, so "/ /\t/" gives no words, while
    // " big " keeps its outer spaces because words are not trimmed. Order and case stay as
    // written.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"a//b/", {"a", "b"}},
        {"Zebra/apple/Mango", {"Zebra", "apple", "Mango"}},
        {" big / large ", {" big ", " large "}},
        {"/ /\t/", {}},
        {"", {}},
        {"new york/nyc", {"new york", "nyc"}},
    };
    for (const auto& [line, words] : cases) {
        EXPECT_EQ(ParseGroupLine(line), words) << "'" << line << "'";
    }
}

TEST(GroupLineTest, JoinPutsSlashesOnlyBetweenWords) {
    // No words give an empty line, which ParseGroupLine reads back as no words.
    EXPECT_EQ(JoinGroup({}), "");
    EXPECT_EQ(JoinGroup({"a"}), "a");
    EXPECT_EQ(JoinGroup({"a", "b", "c"}), "a/b/c");
    // A word typed with a slash becomes two members when the line is read again.
    EXPECT_EQ(ParseGroupLine(JoinGroup({"and/or", "x"})),
              (std::vector<std::string>{"and", "or", "x"}));
}

}  // namespace
}  // namespace pf
