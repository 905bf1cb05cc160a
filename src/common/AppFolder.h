#pragma once

// Where the program keeps its own files (word lists, branding file, publisher pictures, update
// description).
//
// A portable copy (a build folder, an unpacked archive) keeps everything in the folder of its
// executable. An installed copy is recognised by the layout `cmake --install` makes: the folder
// ../share/parafold beside the executable's folder. It reads what the publisher ships from
// there and writes every file in the user's data folder ($XDG_DATA_HOME/parafold, by default
// ~/.local/share/parafold), since /usr is not the user's to write. Writability is no test:
// root can write everywhere, and would then scatter files into /usr.

#include <filesystem>
#include <string>
#include <string_view>

namespace pf {

struct AppFolders {
    std::filesystem::path Shipped;  // what the publisher ships; only ever read
    std::filesystem::path User;     // every file the program writes
    bool Installed = false;         // an installed copy: no updater, the package manager updates

    AppFolders() = default;
    // One folder for everything: a portable copy, or a folder the user forces. Implicit, so
    // code that works on one folder needs no change.
    AppFolders(std::filesystem::path folder);  // NOLINT(google-explicit-constructor)
    AppFolders(std::filesystem::path shipped, std::filesystem::path user);

    // The copy of a file to read: the user's when there is one (a file the program updated,
    // or one the user put there), else the shipped one. With neither, the user's path.
    std::filesystem::path Find(std::string_view name) const;

    // Where the program writes the file.
    std::filesystem::path Writable(std::string_view name) const { return User / name; }
};

// The folder that holds the running executable.
std::filesystem::path ExecutableFolder();

// <prefix>/share/parafold for an executable in <prefix>/bin (any folder name in place of bin).
std::filesystem::path InstalledDataFolder(const std::filesystem::path& executableFolder);

// The variables that decide the user's data folder, as the process sees them.
struct UserEnvironment {
    std::string xdgDataHome;   // XDG_DATA_HOME, empty when unset
    std::string home;          // HOME, else the password database's home folder
    std::string xdgCacheHome;  // XDG_CACHE_HOME, empty when unset

    static UserEnvironment FromProcess();
};

// $XDG_DATA_HOME/parafold, or $HOME/.local/share/parafold when XDG_DATA_HOME is unset, empty
// or relative (relative values are to be ignored). Throws std::runtime_error when neither
// gives an absolute folder.
std::filesystem::path UserDataFolder(const UserEnvironment& environment);

// Where the program keeps what it can always make again (the parsed synonym lists, the
// dictionary's tables): $XDG_CACHE_HOME/parafold, or $HOME/.cache/parafold when XDG_CACHE_HOME
// is unset, empty or relative. Empty when neither gives an absolute folder: then nothing is
// kept, since any other place (the system's temporary folder) is shared with other users.
std::filesystem::path UserCacheFolder(const UserEnvironment& environment);
std::filesystem::path UserCacheFolder();  // of this process's environment

// The folders of a copy whose executable lies in executableFolder.
AppFolders ResolveAppFolders(const std::filesystem::path& executableFolder,
                             const UserEnvironment& environment);

// The folders of this process's copy, or the forced folder when one is given (the command
// line's --app-folder), made absolute.
AppFolders ResolveAppFolders(const std::filesystem::path& forcedFolder = {});

// Makes the user's folder on first use, and gives it a copy of each shipped word list it does
// not have yet (the publisher's default synonym list and keywords to ignore), since the
// program writes those files at every edit. Never replaces a file of the user's. Throws
// FileError naming the folder or file and the system's reason.
void PrepareUserFolder(const AppFolders& folders);

// Makes the user's folder when it is missing; throws FileError when it cannot be made.
void EnsureUserFolder(const AppFolders& folders);

}  // namespace pf
