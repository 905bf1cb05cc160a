/*
 * Decides which folder a run reads shipped files from and which it writes to, and gets the second
 * one ready. ResolveAppFolders takes a forced folder first; otherwise it looks for the share
 * folder that belongs to the executable, and without one a single folder serves both purposes.
 * UserEnvironment::FromProcess gathers the variables, and the functions that take its result read
 * none themselves. Find and PrepareUserFolder recognise the single-folder case by comparing
 * Shipped with User, not by the Installed flag.
 */
#include "common/AppFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "common/FileError.h"
#include "common/TextFile.h"

namespace pf {

namespace {

constexpr const char* kProgramFolderName = "parafold";

// The word lists the program rewrites at every edit; a publisher may ship a default of each.
constexpr const char* kSeededWordLists[] = {"synonyms.syn", "ignorekwds.dat"};

// The error_code overload does not throw: a path that cannot be examined counts as missing, and so
// does a link whose target is gone.
bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::string HomeFromPasswordDatabase() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // No entry for the user is not an error to getpwuid_r: it returns 0 and leaves found null, so
    // both need testing. pw_dir points into buffer, and the returned std::string copies it before
    // the buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

}  // namespace

// Members are initialised in the order they are declared, so Shipped copies the folder before User
// moves it away. Swapping the two declarations would leave Shipped with a moved-from path.
AppFolders::AppFolders(std::filesystem::path folder) : Shipped(folder), User(std::move(folder)) {}

AppFolders::AppFolders(std::filesystem::path shipped, std::filesystem::path user)
    : Shipped(std::move(shipped)), User(std::move(user)), Installed(true) {}

std::filesystem::path AppFolders::Find(std::string_view name) const {
    std::filesystem::path own = User / name;
    // With a single folder the second lookup would only test the same path again.
    if (Exists(own) || Shipped == User) {
        return own;
    }
    std::filesystem::path shipped = Shipped / name;
    return Exists(shipped) ? shipped : own;
}

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    // The link names the running binary however it was started, by a bare name or through a link
    // in another folder.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::filesystem::current_path();
    }
    return executable.parent_path();
}

std::filesystem::path InstalledDataFolder(const std::filesystem::path& executableFolder) {
    // For /usr/bin this gives /usr/share/parafold. The argument must not end in a slash:
    // parent_path would then drop only the slash and give /usr/bin/share/parafold.
    return executableFolder.parent_path() / "share" / kProgramFolderName;
}

UserEnvironment UserEnvironment::FromProcess() {
    UserEnvironment environment;
    // getenv returns null for an unset variable, and a std::string must not be assigned null; the
    // field then stays empty.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME")) {
        environment.xdgDataHome = dataHome;
    }
    if (const char* cacheHome = std::getenv("XDG_CACHE_HOME")) {
        environment.xdgCacheHome = cacheHome;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        environment.home = home;
    } else {
        environment.home = HomeFromPasswordDatabase();
    }
    return environment;
}

std::filesystem::path UserDataFolder(const UserEnvironment& environment) {
    const std::filesystem::path dataHome(environment.xdgDataHome);
    // An empty path is not absolute, so this one test turns away unset, empty and relative values
    // alike.
    if (dataHome.is_absolute()) {
        return dataHome / kProgramFolderName;
    }
    const std::filesystem::path home(environment.home);
    if (!home.is_absolute()) {
        throw std::runtime_error(
            "Cannot tell where to keep your files: neither XDG_DATA_HOME nor HOME names an "
            "absolute folder");
    }
    return home / ".local" / "share" / kProgramFolderName;
}

std::filesystem::path UserCacheFolder(const UserEnvironment& environment) {
    const std::filesystem::path cacheHome(environment.xdgCacheHome);
    if (cacheHome.is_absolute()) {
        return cacheHome / kProgramFolderName;
    }
    const std::filesystem::path home(environment.home);
    if (!home.is_absolute()) {
        return {};
    }
    return home / ".cache" / kProgramFolderName;
}

std::filesystem::path UserCacheFolder() {
    return UserCacheFolder(UserEnvironment::FromProcess());
}

AppFolders ResolveAppFolders(const std::filesystem::path& executableFolder,
                             const UserEnvironment& environment) {
    const std::filesystem::path shipped = InstalledDataFolder(executableFolder);
    std::error_code error;
    if (!std::filesystem::is_directory(shipped, error)) {
        // The environment is not consulted on this branch, so a portable copy starts even where
        // UserDataFolder would throw.
        return AppFolders(executableFolder);
    }
    return AppFolders(shipped, UserDataFolder(environment));
}

AppFolders ResolveAppFolders(const std::filesystem::path& forcedFolder) {
    if (!forcedFolder.empty()) {
        // Made absolute at once, so a later change of the working directory does not move the
        // folder. Installed stays false.
        return AppFolders(std::filesystem::absolute(forcedFolder));
    }
    return ResolveAppFolders(ExecutableFolder(), UserEnvironment::FromProcess());
}

void EnsureUserFolder(const AppFolders& folders) {
    std::error_code error;
    if (std::filesystem::is_directory(folders.User, error)) {
        return;
    }
    std::filesystem::create_directories(folders.User, error);
    // When creation failed, the || stops before the second query can overwrite error, so the
    // message gives the reason for that failure.
    if (error || !std::filesystem::is_directory(folders.User, error)) {
        throw FileError(folders.User,
                        "Cannot create folder \"" + folders.User.string() + "\": " +
                            (error ? error.message() : std::string("a file stands in its place")));
    }
}

void PrepareUserFolder(const AppFolders& folders) {
    EnsureUserFolder(folders);
    if (folders.Shipped == folders.User) {
        return;
    }
    for (const char* name : kSeededWordLists) {
        const std::filesystem::path own = folders.Writable(name);
        const std::filesystem::path shipped = folders.Shipped / name;
        // A file the user already has is kept, even an empty one. A missing or unreadable shipped
        // list is passed over without an error.
        if (!Exists(own) && IsReadableRegularFile(shipped)) {
            // Once the name exists, later runs do not seed it again, so a half-written copy would
            // stay for good; hence the atomic write.
            WriteFileAtomically(own, ReadFileBytes(shipped));
        }
    }
}

}  // namespace pf
