/*
 * Checks where the program looks for its files and where it writes them, for a portable copy, an
 * installed copy and a folder forced by the caller. ResolveAppFolders makes that choice from the
 * layout on disk and the environment, Find and Writable then turn a file name into a path, and
 * PrepareUserFolder creates and seeds the user's folder. The environment is mostly passed in as a
 * value, so the tests need not touch the real one; the last test does, and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/AppFolder.h"
#include "common/FileError.h"
#include "support/TempDir.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;

// A copy laid out as `cmake --install` makes it: <prefix>/bin and <prefix>/share/parafold.
struct InstalledCopy {
    // Has to stay ahead of bin and shipped: members are initialised in the order they are
    // declared, and both paths are built from this one.
    TempDir prefix;
    TempDir home;
    fs::path bin = prefix / "bin";
    fs::path shipped = prefix / "share" / "parafold";

    InstalledCopy() {
        fs::create_directories(bin);
        fs::create_directories(shipped);
    }
    // The empty first value means no XDG_DATA_HOME, so the user's folder is worked out from the
    // temporary home and the real home folder is left alone.
    UserEnvironment Environment() const { return {"", home.path().string()}; }
};

TEST(ResolveAppFolders, APortableCopyKeepsEverythingBesideItsExecutable) {
    TempDir copy;
    fs::create_directories(copy / "bin");
    // A share folder without parafold in it, or a file of that name, is not the installed layout.
    fs::create_directories(copy / "share" / "other");
    copy.Write("share/parafold", "not a folder");

    const AppFolders folders = ResolveAppFolders(copy / "bin", {"", "/home/someone"});

    EXPECT_FALSE(folders.Installed);
    // Both roles fall to the same folder, so a portable copy reads and writes in one place and the
    // home folder passed in has no effect.
    EXPECT_EQ(folders.Shipped, copy / "bin");
    EXPECT_EQ(folders.User, copy / "bin");
    EXPECT_EQ(folders.Find("synonyms.syn"), copy / "bin" / "synonyms.syn");
}

TEST(ResolveAppFolders, AnInstalledCopyReadsTheShareFolderAndWritesTheUsersDataFolder) {
    InstalledCopy copy;
    TempDir dataHome;

    // XDG_DATA_HOME and HOME are both given here, and the first wins. Neither user folder exists
    // at this point: resolving works out paths and does not need them on disk.
    const AppFolders withXdg =
        ResolveAppFolders(copy.bin, {dataHome.path().string(), copy.home.path().string()});
    EXPECT_TRUE(withXdg.Installed);
    EXPECT_EQ(withXdg.Shipped, copy.bin.parent_path() / "share" / "parafold");
    EXPECT_EQ(withXdg.User, dataHome / "parafold");

    const AppFolders withoutXdg = ResolveAppFolders(copy.bin, copy.Environment());
    EXPECT_EQ(withoutXdg.User, copy.home.path() / ".local" / "share" / "parafold");
}

// The share/parafold folder is there, yet the copy does not count as installed, because a folder
// given without an environment overrides the layout.
TEST(ResolveAppFolders, AForcedFolderHoldsEverythingEvenForAnInstalledCopy) {
    InstalledCopy copy;
    const fs::path previous = fs::current_path();
    fs::current_path(copy.prefix.path());
    const AppFolders folders = ResolveAppFolders(fs::path("bin"));
    // Set back before the checks, so they also prove that the relative "bin" was made absolute
    // during the call. A path left relative would not equal copy.bin.
    fs::current_path(previous);

    EXPECT_FALSE(folders.Installed);
    EXPECT_EQ(folders.Shipped, copy.bin);
    EXPECT_EQ(folders.User, copy.bin);
}

TEST(UserDataFolder, FollowsXdgDataHomeElseHome) {
    // XDG_DATA_HOME gets just "parafold" added, HOME gets ".local/share/parafold". The last row
    // shows that an empty HOME does no harm while the first variable is absolute.
    const struct {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data", "/home/ann", "/data/parafold"},
        {"", "/home/ann", "/home/ann/.local/share/parafold"},
        // A relative XDG_DATA_HOME is invalid and is ignored.
        {"relative/data", "/home/ann", "/home/ann/.local/share/parafold"},
        {"/data", "", "/data/parafold"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserDataFolder({c.xdgDataHome, c.home}), fs::path(c.expected))
            << "XDG_DATA_HOME=" << c.xdgDataHome << " HOME=" << c.home;
    }
}

TEST(UserDataFolder, WithoutAnyAbsoluteFolderTheErrorSaysWhy) {
    // Empty and relative values have to end the same way, since neither gives an absolute folder.
    for (const UserEnvironment& environment :
         {UserEnvironment{"", ""}, UserEnvironment{"data", "home"}}) {
        try {
            (void)UserDataFolder(environment);
            // ADD_FAILURE records the failure and goes on, so the second environment is still
            // tried if the first raises no error.
            ADD_FAILURE() << "no error for XDG_DATA_HOME=" << environment.xdgDataHome;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("XDG_DATA_HOME nor HOME"), std::string::npos);
        }
    }
}

// Three names cover the three outcomes: main.ico is only shipped, mainskin.dat is in both folders,
// dbsettings.dat is in neither. Writable differs from Find for main.ico: it gives the user's
// folder although the shipped file exists, so a write does not land in the shared one.
TEST(AppFolders, FindPrefersTheUsersCopyOverTheShippedOne) {
    InstalledCopy copy;
    const AppFolders folders = ResolveAppFolders(copy.bin, copy.Environment());
    fs::create_directories(folders.User);
    copy.prefix.Write("share/parafold/main.ico", "shipped icon");
    copy.prefix.Write("share/parafold/mainskin.dat", "shipped skin");
    copy.home.Write(".local/share/parafold/mainskin.dat", "user's skin");

    EXPECT_EQ(folders.Find("main.ico"), copy.shipped / "main.ico");
    EXPECT_EQ(folders.Find("mainskin.dat"), folders.User / "mainskin.dat");
    // Neither has it: the place it would be written.
    EXPECT_EQ(folders.Find("dbsettings.dat"), folders.User / "dbsettings.dat");
    EXPECT_EQ(folders.Writable("main.ico"), folders.User / "main.ico");
}

TEST(PrepareUserFolder, MakesTheFolderOnFirstUseAndSeedsTheShippedWordLists) {
    InstalledCopy copy;
    copy.prefix.Write("share/parafold/synonyms.syn", "big/large\r\n");
    copy.prefix.Write("share/parafold/ignorekwds.dat", "Parafold\r\n");
    copy.prefix.Write("share/parafold/dbsettings.dat", "the publisher's branding");
    const AppFolders folders = ResolveAppFolders(copy.bin, copy.Environment());
    // Makes sure the folder found later was created by PrepareUserFolder and not already by
    // ResolveAppFolders.
    ASSERT_FALSE(fs::exists(folders.User));

    PrepareUserFolder(folders);

    EXPECT_TRUE(fs::is_directory(folders.User));
    EXPECT_EQ(ReadBytes(folders.User / "synonyms.syn"), "big/large\r\n");
    EXPECT_EQ(ReadBytes(folders.User / "ignorekwds.dat"), "Parafold\r\n");
    // The branding file is copied only when the program has something to store in it.
    EXPECT_FALSE(fs::exists(folders.User / "dbsettings.dat"));
}

// The second call stands for a later start of the program, when the folder exists already. No
// ignorekwds.dat is shipped in this layout, and a word list that is not there is passed over
// without an error or an empty file.
TEST(PrepareUserFolder, NeverReplacesAFileOfTheUsers) {
    InstalledCopy copy;
    copy.prefix.Write("share/parafold/synonyms.syn", "big/large\r\n");
    copy.home.Write(".local/share/parafold/synonyms.syn", "quick/fast\r\n");
    const AppFolders folders = ResolveAppFolders(copy.bin, copy.Environment());

    PrepareUserFolder(folders);
    PrepareUserFolder(folders);

    EXPECT_EQ(ReadBytes(folders.User / "synonyms.syn"), "quick/fast\r\n");
    EXPECT_FALSE(fs::exists(folders.User / "ignorekwds.dat"));
}

TEST(PrepareUserFolder, AFileInPlaceOfTheFolderIsAnErrorNamingIt) {
    InstalledCopy copy;
    copy.home.Write(".local/share/parafold", "a file, not a folder");
    const AppFolders folders = ResolveAppFolders(copy.bin, copy.Environment());

    try {
        // FAIL returns from the test, so the check after the handler runs only when a FileError
        // was caught. It confirms that the file in the way was neither removed nor overwritten.
        PrepareUserFolder(folders);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(folders.User.string()), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(ReadBytes(copy.home / ".local/share/parafold"), "a file, not a folder");
}

TEST(PrepareUserFolder, APortableCopyCopiesNothing) {
    TempDir copy;
    copy.Write("synonyms.syn", "big/large\r\n");
    // The folder serves as both source and target here, so copying would put the word list onto
    // itself.
    const AppFolders folders(copy.path());

    PrepareUserFolder(folders);

    EXPECT_EQ(ReadBytes(copy / "synonyms.syn"), "big/large\r\n");
    EXPECT_EQ(folders.Find("synonyms.syn"), copy / "synonyms.syn");
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// The caches lie where XDG says, else in the home folder, else nowhere: never in a folder other
// users share, whose files could be planted there before the program reads them back.
TEST(UserCacheFolder, FollowsXdgCacheHomeElseHomeElseNone) {
    // The last two rows differ from UserDataFolder: with no absolute folder to be had the result
    // is an empty path, not an exception, so callers have to allow for having no cache.
    const struct {
        const char* xdgCacheHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/cache", "/home/ann", "/cache/parafold"},
        {"", "/home/ann", "/home/ann/.cache/parafold"},
        {"relative/cache", "/home/ann", "/home/ann/.cache/parafold"},
        {"/cache", "", "/cache/parafold"},
        {"", "", ""},
        {"cache", "home", ""},
    };
    for (const auto& c : cases) {
        UserEnvironment environment;
        environment.xdgCacheHome = c.xdgCacheHome;
        environment.home = c.home;
        EXPECT_EQ(UserCacheFolder(environment), std::filesystem::path(c.expected))
            << "XDG_CACHE_HOME=" << c.xdgCacheHome << " HOME=" << c.home;
    }
}

TEST(UserCacheFolder, WithoutHomeInTheEnvironmentItIsTheUsersOwnNeverTheTemporaryFolder) {
    // Copies the value, since the pointer from getenv cannot be relied on after unsetenv. The
    // optional keeps an unset variable apart from one set to an empty string, so each can be put
    // back as it was.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto home = saved("HOME");
    const auto cache = saved("XDG_CACHE_HOME");
    ::unsetenv("HOME");
    ::unsetenv("XDG_CACHE_HOME");
    // Called without an argument, so it reads the real environment, from which both variables have
    // just been removed.
    const std::filesystem::path folder = UserCacheFolder();
    if (home) {
        ::setenv("HOME", home->c_str(), 1);
    }
    if (cache) {
        ::setenv("XDG_CACHE_HOME", cache->c_str(), 1);
    }
    const std::string temporary = std::filesystem::temp_directory_path().string();
    // rfind with position 0 can match only at the start, so this asks whether the folder begins
    // with the temporary path. An empty result passes here and in the next check, as having no
    // cache folder is allowed.
    EXPECT_NE(folder.string().rfind(temporary, 0), 0u) << folder;
    EXPECT_TRUE(folder.empty() || folder.is_absolute()) << folder;
}

}  // namespace
}  // namespace pf
