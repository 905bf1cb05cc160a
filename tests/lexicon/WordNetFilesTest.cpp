/*
 * Tests reading WordNet's files from disk and the binary cache made from them. Apart from the test
 * with an empty folder, they write the tiny WordNet into a temporary folder and then read it,
 * damage it or change it. LoadCache answers nullptr for a cache that does not fit, while Open
 * makes a new one in its place. A test that wants to see the refusal must therefore call LoadCache
 * before Open.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "LexiconTestSupport.h"
#include "lexicon/WordNet.h"

namespace pf::test {
namespace {

TEST(WordNetFiles, AMissingWordNetIsRefusedNamingThePackagesToInstall) {
    const TempDir empty;
    EXPECT_FALSE(WordNetInstalled(empty.path()));
    try {
        EnglishDictionary::Open(empty.path(), empty / "cache");
        // Reached only when Open did not throw; FAIL records the failure and leaves the test.
        FAIL() << "a dictionary without WordNet";
    } catch (const LexiconError& error) {
        EXPECT_NE(std::string(error.what()).find("wordnet-base"), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("wordnet-sense-index"), std::string::npos);
    }
}

// The 12 comes from the "car" line of index.sense, and the three members are "car", "auto" and
// "automobile". "ran" stands only in verb.exc, yet it must be found as an entry that leads to
// "run". "truck" is in no file and gives kNoEntry.
TEST(WordNetFiles, TheTinyWordNetIsReadWithItsSensesFormsAndTagCounts) {
    const TempDir folder;
    WriteTinyWordNet(folder.path());
    const auto net = WordNet::ReadFolder(folder.path());
    const EntryId car = net->Find("car");
    ASSERT_NE(car, kNoEntry);
    const auto senses = net->SensesOf(car, WordClass::Noun);
    ASSERT_EQ(senses.size(), 1u);
    EXPECT_EQ(senses[0].tagCount, 12u);
    EXPECT_EQ(net->Members(senses[0].synset).size(), 3u);
    const EntryId ran = net->Find("ran");
    ASSERT_NE(ran, kNoEntry);
    ASSERT_EQ(net->BasesOf(ran).size(), 1u);
    EXPECT_EQ(net->Text(net->BasesOf(ran)[0].lemma), "run");
    EXPECT_EQ(net->Find("truck"), kNoEntry);
}

// The bytes become the whole content of the file, not an addition to it.
struct Damage {
    const char* file;
    const char* bytes;
};

class DamagedWordNet : public testing::TestWithParam<Damage> {};

// A damaged file stops the dictionary with an error that names the file, never a crash.
TEST_P(DamagedWordNet, IsAnErrorNamingTheFile) {
    const TempDir folder;
    WriteTinyWordNet(folder.path());
    // Opening without the append flag empties the file first, so its licence line and other
    // entries are gone too.
    std::ofstream(folder / GetParam().file, std::ios::binary) << GetParam().bytes;
    try {
        EnglishDictionary::Open(folder.path(), folder / "cache");
        FAIL() << "a damaged " << GetParam().file << " was read";
    } catch (const LexiconError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().file), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedWordNet,
    testing::Values(Damage{"data.noun", "00000100 06 n 03 car 0\n"},              // cut short
                    Damage{"data.noun", "00000100 06 n 01 car 0 xyz | gloss\n"},  // no count
                    Damage{"index.noun", "car n 1 0 1 1 00009999\n"},  // a synset nowhere
                    Damage{"index.sense", "car%9:06:00:: 00000100 1 12\n"},
                    Damage{"data.verb", "00000300 38 v 00 000 | no words\n"}));

// The cache folder does not exist beforehand, so Open has to create it. LoadCache is called
// directly, so that equal payloads prove the file itself was read and not the WordNet text again.
TEST(WordNetCache, IsMadeOnceAndReadBackWithTheSameTables) {
    const TempDir folder;
    WriteTinyWordNet(folder / "wordnet");
    const auto made = WordNet::Open(folder / "wordnet", folder / "cache");
    ASSERT_TRUE(std::filesystem::exists(folder / "cache" / "wordnet.bin"));
    const auto cached = WordNet::LoadCache(folder / "cache" / "wordnet.bin", folder / "wordnet");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->Payload(), made->Payload());
}

TEST(WordNetCache, IsMadeAgainWhenAWordNetFileChanges) {
    const TempDir folder;
    WriteTinyWordNet(folder / "wordnet");
    WordNet::Open(folder / "wordnet", folder / "cache");
    // "large" had no line here before, so a tag count of 7 can only come from the changed file.
    std::ofstream(folder / "wordnet" / "index.sense", std::ios::app)
        << "large%3:00:00:: 00000400 1 7\n";
    EXPECT_EQ(WordNet::LoadCache(folder / "cache" / "wordnet.bin", folder / "wordnet"), nullptr);
    const auto net = WordNet::Open(folder / "wordnet", folder / "cache");
    const EntryId large = net->Find("large");
    EXPECT_EQ(net->SensesOf(large, WordClass::Adjective)[0].tagCount, 7u);
    // Accepted again, which shows that Open wrote the new cache to disk and did not just read the
    // files.
    EXPECT_NE(WordNet::LoadCache(folder / "cache" / "wordnet.bin", folder / "wordnet"), nullptr);
}

TEST(WordNetCache, ADamagedOrCutCacheIsMadeAgainNotRead) {
    const TempDir folder;
    WriteTinyWordNet(folder / "wordnet");
    const auto cacheFile = folder / "cache" / "wordnet.bin";
    const auto made = WordNet::Open(folder / "wordnet", folder / "cache");
    std::string bytes = ReadBytes(cacheFile);
    // Three kinds of damage: the first half alone, four bytes overwritten in the middle, and an
    // empty file. The second keeps the length, so a check of the size would not notice it.
    for (const std::string& damaged :
         {bytes.substr(0, bytes.size() / 2),
          std::string(bytes).replace(bytes.size() / 2, 4, "XXXX"), std::string()}) {
        // Each round overwrites the cache that Open made in the round before; the damaged texts
        // all come from the intact bytes read at the start.
        std::ofstream(cacheFile, std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_EQ(WordNet::LoadCache(cacheFile, folder / "wordnet"), nullptr);
        EXPECT_EQ(WordNet::Open(folder / "wordnet", folder / "cache")->Payload(), made->Payload());
    }
}

}  // namespace
}  // namespace pf::test
