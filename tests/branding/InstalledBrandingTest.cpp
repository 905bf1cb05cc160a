/*
 * Checks how the branding functions share the work between a shipped folder and a user folder.
 * Each test builds an InstalledCopy, stores or loads through its AppFolders, and then looks at
 * which of the two folders was read or changed. A store has to write to the user's side only, and
 * a load has to prefer the user's files and fall back to the shipped ones.
 */
#include <gtest/gtest.h>

#include "aeslib/BrandingPassPhrase.h"
#include "branding/Branding.h"
#include "common/AesFile.h"
#include "common/TextFile.h"
#include "config/TagDocument.h"
#include "support/TempDir.h"

// The branding file of an installed copy: shipped read-only in the share folder, updated in
// the user's folder.

namespace pf {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;

// Picks the first entry of whatever list it is asked about, so the single Banner1 entry is chosen
// without depending on the clock.
class FixedRandom : public RandomSource {
public:
    void ReseedFromClock() override {}
    std::uint64_t Below(std::uint64_t) override { return 0; }
};

void WriteBranding(const fs::path& file, const std::vector<std::string>& lines) {
    EncryptToContainerFile(JoinLinesCrLf(lines), file, BrandingPassPhrase());
}

std::string DecryptedText(const fs::path& file) {
    const auto decrypted = DecryptContainerFile(file, BrandingPassPhrase());
    EXPECT_EQ(decrypted.check, CipherResult::Ok);
    return decrypted.plain;
}

struct InstalledCopy {
    TempDir shippedDir;
    TempDir userParent;
    // Initialised from the two members above, so it has to stay declared after them; members are
    // built in declaration order.
    AppFolders folders{shippedDir.path(), userParent / "parafold"};  // user folder not made yet

    // A separate step rather than part of construction, so that a test can also start with nothing
    // shipped.
    void ShipBranding() {
        WriteBranding(shippedDir / kBrandingFileName,
                      {TagEntry("ApplicationName", "Example Writer"),
                       TagEntry("Banner1", "top.png^http://ads.example/"),
                       TagEntry("SynFileName", "/usr/share/parafold/synonyms.syn")});
        shippedDir.Write("banner1.dat", "png bytes");
        shippedDir.Write(kIconFileName, "icon bytes");
    }
};

TEST(InstalledBranding, StoringCopiesTheShippedFileToTheUserAndLeavesTheShippedOneAlone) {
    InstalledCopy copy;
    copy.ShipBranding();
    const std::string shippedBytes = ReadBytes(copy.shippedDir / kBrandingFileName);

    ASSERT_EQ(StoreSynFileName(copy.folders, "/home/ann/my.syn"), StoreOutcome::Stored);
    // The second store has to build on the user's copy made by the first. Starting again from the
    // shipped file would lose the new SynFileName.
    ASSERT_EQ(StoreLastNewsId(copy.folders, "17"), StoreOutcome::Stored);

    EXPECT_EQ(ReadBytes(copy.shippedDir / kBrandingFileName), shippedBytes);
    const fs::path userFile = copy.folders.User / kBrandingFileName;
    // SynFileName is replaced in its place, while LastNewsId, which the shipped file lacks, is
    // appended.
    EXPECT_EQ(
        DecryptedText(userFile),
        JoinLinesCrLf({TagEntry("ApplicationName", "Example Writer"),
                       TagEntry("Banner1", "top.png^http://ads.example/"),
                       TagEntry("SynFileName", "/home/ann/my.syn"), TagEntry("LastNewsId", "17")}));

    // The next start reads the user's copy, and still finds the publisher's pictures.
    FixedRandom random;
    const LoadedBranding loaded = LoadBranding(copy.folders, random);
    EXPECT_EQ(loaded.SynonymListPath, "/home/ann/my.syn");
    EXPECT_EQ(ReadLastNewsId(copy.folders), "17");
    ASSERT_TRUE(loaded.BannerPicture.has_value());
    EXPECT_EQ(*loaded.BannerPicture, copy.shippedDir / "banner1.dat");
    ASSERT_TRUE(loaded.IconPath.has_value());
    EXPECT_EQ(*loaded.IconPath, copy.shippedDir / kIconFileName);
}

TEST(InstalledBranding, ABrandingFileTheUserPutsInTheirFolderCounts) {
    InstalledCopy copy;
    copy.ShipBranding();
    fs::create_directories(copy.folders.User);
    WriteBranding(copy.folders.User / kBrandingFileName,
                  {TagEntry("ApplicationName", "Own Brand")});
    // The literal path has to match the user folder set in InstalledCopy and kIconFileName,
    // because the check below expects the icon there, ahead of the shipped one.
    copy.userParent.Write("parafold/main.ico", "user's icon");

    FixedRandom random;
    const LoadedBranding loaded = LoadBranding(copy.folders, random);

    EXPECT_EQ(loaded.Info.ApplicationName, "Own Brand");
    ASSERT_TRUE(loaded.IconPath.has_value());
    EXPECT_EQ(*loaded.IconPath, copy.folders.User / kIconFileName);
}

TEST(InstalledBranding, WithoutAShippedOrUserFileNothingIsCreated) {
    InstalledCopy copy;

    EXPECT_EQ(StoreSynFileName(copy.folders, "/home/ann/my.syn"), StoreOutcome::NoBrandingFile);
    EXPECT_EQ(ReadLastNewsId(copy.folders), "");
    // Even the folder must not appear, so a store has to look for a source file before it creates
    // anything.
    EXPECT_FALSE(fs::exists(copy.folders.User));
}

}  // namespace
}  // namespace pf
