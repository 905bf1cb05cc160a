#include "engine/WordListCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "support/TempDir.h"

namespace pf {
namespace {

// A list large enough to be kept in the cache folder, with "alpha" in its first group.
std::filesystem::path WriteLargeList(const test::TempDir& dir) {
    std::string bytes = "alpha/beta\r\n";
    for (int i = 0; bytes.size() < (std::size_t{1} << 20) + 1000; ++i) {
        bytes += "w" + std::to_string(i) + "a/w" + std::to_string(i) + "b\r\n";
    }
    return dir.Write("large.syn", bytes);
}

// A Stop set while the run waits for its list ends the load: the run gets an empty list (its
// copies are never shown after a stop), nothing is kept for a later article or run, and the
// next load after the stop is cleared reads the whole list.
TEST(WordListCache, AStopEndsAListsLoadAndKeepsNothing) {
    test::TempDir dir;
    const auto list = WriteLargeList(dir);
    std::atomic<bool> stop{true};
    WordListCache cache(stop);
    ListCacheSettings kept;
    kept.folder = dir / "cache";
    cache.UseListCache(kept);

    const FileStamp stamp = StampOf(list);
    const auto stopped = cache.Synonyms(stamp);
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->size(), 0u);
    EXPECT_FALSE(stopped->FindGroup("alpha").has_value());
    EXPECT_TRUE(cache.NeedsReading({stamp, StampOf(dir / "none.dat")}));
    EXPECT_FALSE(std::filesystem::exists(KeptFormOf(list, kept)));

    stop = false;
    const auto whole = cache.Synonyms(stamp);
    EXPECT_GT(whole->size(), 1000u);
    EXPECT_EQ(whole->FindGroup("alpha"), std::optional<std::size_t>(0));
    EXPECT_TRUE(std::filesystem::exists(KeptFormOf(list, kept)));
}

}  // namespace
}  // namespace pf
