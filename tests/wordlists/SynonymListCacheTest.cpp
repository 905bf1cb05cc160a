#include "wordlists/SynonymListCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "common/FileError.h"
#include "support/TempDir.h"
#include "wordlists/TableFile.h"

namespace pf {
namespace {

// A list of `lines` groups "w<i>a/w<i>b/w<i>c", with one Windows-1252 line and one line of
// slashes among them, so that the kept form has every table a list can have.
std::string ListBytes(std::size_t lines, const std::string& firstLine = "alpha/beta") {
    std::string bytes = firstLine + "\r\n";
    for (std::size_t i = 1; i < lines; ++i) {
        const std::string n = std::to_string(i);
        bytes += "W" + n + "a/w" + n + "b/w" + n + "c\r\n";
    }
    bytes += "cr\xE8me/Cr\xC8ME/cream\r\n//slashed/\r\n";
    return bytes;
}

// What a run would read of the groups: the group of each probe and its members.
std::vector<std::vector<std::string>> Answers(const SynonymGroups& groups) {
    std::vector<std::vector<std::string>> answers;
    for (const std::string probe :
         {"alpha", "beta", "w1a", "w777c", "w2999b", "cr\xE8me", "cream", "", "slashed", "none"}) {
        const auto group = groups.FindGroup(probe, TextEncoding::Windows1252);
        answers.push_back(group ? groups.Members(*group) : std::vector<std::string>{"-"});
    }
    answers.push_back({std::to_string(groups.size())});
    return answers;
}

class SynonymListCacheTest : public ::testing::Test {
protected:
    SynonymListCacheTest() {
        cache_.folder = dir_ / "cache";
        cache_.smallestKept = 0;
        list_ = dir_.Write("list.syn", ListBytes(3000));
    }

    SynonymGroups Load() {
        auto groups = LoadSynonymGroups(list_, cache_);
        EXPECT_TRUE(groups.has_value());
        return groups ? std::move(*groups) : SynonymGroups();
    }

    test::TempDir dir_;
    ListCacheSettings cache_;
    std::filesystem::path list_;
};

TEST_F(SynonymListCacheTest, KeptFormAnswersAsTheParsedList) {
    const auto parsed = Answers(SynonymGroups::FromBytes(ListBytes(3000)));
    EXPECT_EQ(Answers(Load()), parsed);  // parses and keeps
    ASSERT_TRUE(std::filesystem::exists(KeptFormOf(list_, cache_)));
    EXPECT_EQ(Answers(Load()), parsed);  // reads the kept form
}

TEST_F(SynonymListCacheTest, ChangedListIsNeverAnsweredFromAStaleKeptForm) {
    Load();
    // Same size, same modification time, one member different.
    const auto time = std::filesystem::last_write_time(list_);
    dir_.Write("list.syn", ListBytes(3000, "alpha/gamma"));
    std::filesystem::last_write_time(list_, time);
    const auto groups = Load();
    const auto group = groups.FindGroup("alpha");
    ASSERT_TRUE(group.has_value());
    EXPECT_EQ(groups.Members(*group), (std::vector<std::string>{"alpha", "gamma"}));
    EXPECT_FALSE(groups.FindGroup("beta").has_value());
}

TEST_F(SynonymListCacheTest, DamagedOrCutKeptFormIsParsedAgainAndReplaced) {
    const auto parsed = Answers(SynonymGroups::FromBytes(ListBytes(3000)));
    Load();
    const auto kept = KeptFormOf(list_, cache_);
    const auto size = std::filesystem::file_size(kept);
    const auto damages = {
        // a flipped byte in the middle of the tables
        +[](const std::filesystem::path& file, std::uintmax_t bytes) {
            std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
            stream.seekg(static_cast<std::streamoff>(bytes / 2));
            char c = 0;
            stream.get(c);
            stream.seekp(static_cast<std::streamoff>(bytes / 2));
            stream.put(static_cast<char>(c ^ 0x5A));
        },
        // a file cut short, as a crash while writing it leaves it
        +[](const std::filesystem::path& file, std::uintmax_t bytes) {
            std::filesystem::resize_file(file, bytes - 100);
        },
        // an empty file
        +[](const std::filesystem::path& file, std::uintmax_t) {
            std::filesystem::resize_file(file, 0);
        },
    };
    for (const auto damage : damages) {
        damage(kept, size);
        EXPECT_EQ(Answers(Load()), parsed);
        EXPECT_EQ(std::filesystem::file_size(kept), size);  // kept again, whole
    }
}

// A damaged size of a table is refused before any room is made for it: the checksum is only
// known at the end, and room for the size a damaged byte claims (tens of gigabytes) would
// take the machine's memory first.
TEST(TableFile, ATableLargerThanTheRestOfTheFileIsRefusedBeforeItIsRead) {
    test::TempDir dir;
    const std::filesystem::path file = dir / "tables";
    const TableFileStamp stamp{1, 2, 3};
    {
        TableFileWriter writer(file, stamp);
        writer.WriteTable(std::vector<std::uint64_t>(16, 7));
        writer.Commit();
    }
    {
        // The table's byte count comes right after the header (magic, stamp, checksum).
        std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
        stream.seekp(8 + sizeof(TableFileStamp) + 8);
        const std::uint64_t huge = std::uint64_t{1} << 35;
        stream.write(reinterpret_cast<const char*>(&huge), sizeof huge);
    }
    TableFileReader reader(file, {});
    ASSERT_TRUE(reader.Open(stamp));
    std::vector<std::uint64_t> table;
    EXPECT_FALSE(reader.ReadTable(table));
    EXPECT_TRUE(table.empty());
}

TEST_F(SynonymListCacheTest, KeepingAListRemovesWhatAKilledRunLeftHalfWritten) {
    const std::string abandoned = ".pf-" + std::to_string(test::EndedProcessId()) + "-abcdefgh.tmp";
    dir_.Write("cache/" + abandoned, "half a kept list");
    Load();
    EXPECT_FALSE(std::filesystem::exists(cache_.folder / abandoned));
    std::size_t kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cache_.folder)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
        ++kept;
    }
    EXPECT_EQ(kept, 1u);  // the list's kept form, and nothing half-written beside it
}

TEST_F(SynonymListCacheTest, SmallListsAndNoFolderKeepNothing) {
    cache_.smallestKept = 1u << 20;
    Load();
    EXPECT_FALSE(std::filesystem::exists(cache_.folder));
    cache_.smallestKept = 0;
    cache_.folder.clear();
    EXPECT_EQ(Answers(Load()), Answers(SynonymGroups::FromBytes(ListBytes(3000))));
}

TEST_F(SynonymListCacheTest, OnlyTheListsUsedLastAreKept) {
    cache_.listsKept = 2;
    std::vector<std::filesystem::path> lists;
    for (int i = 0; i < 4; ++i) {
        lists.push_back(dir_.Write("list" + std::to_string(i) + ".syn", ListBytes(10)));
        ASSERT_TRUE(LoadSynonymGroups(lists.back(), cache_).has_value());
    }
    std::size_t forms = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cache_.folder)) {
        ++forms;
        (void)entry;
    }
    EXPECT_EQ(forms, 2u);
    EXPECT_TRUE(std::filesystem::exists(KeptFormOf(lists.back(), cache_)));
}

TEST_F(SynonymListCacheTest, MissingListIsAFileError) {
    EXPECT_THROW(LoadSynonymGroups(dir_ / "missing.syn", cache_), FileError);
}

// A Stop asked for before a load, or by the n-th question a load asks, ends it there: the
// load gives nothing, keeps nothing, and asks no further.
TEST_F(SynonymListCacheTest, StopEndsTheLoadEarly) {
    list_ = dir_.Write("large.syn", ListBytes(100000));
    std::atomic<int> asked = 0;  // a large list is parsed on several threads, each asking
    const StopCheck never = [&] {
        ++asked;
        return false;
    };
    const auto fullParse = [&] {
        asked = 0;
        ListCacheSettings none = cache_;
        none.folder.clear();
        EXPECT_TRUE(LoadSynonymGroups(list_, none, never).has_value());
        return asked.load();
    }();
    ASSERT_GT(fullParse, 4);

    for (const int stopAt : {1, 2, 4}) {
        SCOPED_TRACE(stopAt);
        asked = 0;
        const StopCheck stopLater = [&] { return ++asked >= stopAt; };
        EXPECT_FALSE(LoadSynonymGroups(list_, cache_, stopLater).has_value());
        // Asked no further than the threads still at work, each once.
        EXPECT_GE(asked, stopAt);
        EXPECT_LE(asked, stopAt + 8);
        EXPECT_LT(asked, fullParse);
        EXPECT_FALSE(std::filesystem::exists(KeptFormOf(list_, cache_)));
    }

    // The same while the kept form is read back: its last question comes while its tables are
    // read, after the list's bytes were read and hashed.
    ASSERT_TRUE(LoadSynonymGroups(list_, cache_).has_value());
    asked = 0;
    ASSERT_TRUE(LoadSynonymGroups(list_, cache_, never).has_value());
    const int warmLoad = asked.load();
    asked = 0;
    const StopCheck atLast = [&] { return ++asked >= warmLoad; };
    EXPECT_FALSE(LoadSynonymGroups(list_, cache_, atLast).has_value());
    EXPECT_EQ(asked, warmLoad);  // read back on one thread
    EXPECT_TRUE(std::filesystem::exists(KeptFormOf(list_, cache_)));
    EXPECT_TRUE(LoadSynonymGroups(list_, cache_).has_value());
}

}  // namespace
}  // namespace pf
