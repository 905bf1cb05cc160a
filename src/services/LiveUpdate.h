#pragma once

// The live update: fetch the update description from the update server, compare the version it
// offers with ours, and with the user's consent start the updater and close the program.

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/AppFolder.h"
#include "common/ProgramLauncher.h"
#include "common/UserMessages.h"
#include "services/HttpClient.h"

namespace pf {

inline constexpr const char* kUpdateDescriptionFile = "mainappupdate.inf";
inline constexpr const char* kUpdaterProgram = "Updater.exe";

inline constexpr const char* kNoNewUpdatesMessage = "There's no new updates for this application!";
inline constexpr const char* kNoUpdateServerMessage =
    "No update server is configured for this copy of the program.";
inline constexpr const char* kUpdaterMissingMessage =
    "The updater module is missing. Please reinstall again the current version!";
inline constexpr const char* kUpdateCloseQuestion =
    "To update your software the application will close to\n\rreplace some files. Do you want to "
    "update now?";
std::string UpdateOfferQuestion(const std::string& versionText);
// An installed copy is updated by the system's package manager, never by the updater.
std::string PackageManagerUpdateMessage(const std::string& versionText);

// A version text as a 32-bit number with a point as decimal separator, whatever the locale.
// The whole text must convert; anything else (empty, "2.1.3", "2,1") counts as 0.
float VersionNumber(std::string_view text);

// True when offered is a higher number than current.
bool IsNewerVersion(std::string_view offered, std::string_view current);

// The value of key in section of an INI file: names compared ignoring ASCII case, blanks
// around names and values ignored, one pair of surrounding quotes removed, a UTF-8 byte-order
// mark at the start of the file ignored; empty when the file, the section or the key is
// missing.
std::string ReadIniString(const std::filesystem::path& file, std::string_view section,
                          std::string_view key);
std::string IniStringFromText(std::string_view text, std::string_view section,
                              std::string_view key);

enum class DownloadResult { Done, Failed, Cancelled };

// What the update server offers.
struct UpdateOffer {
    enum class State {
        NoServer,   // no update server is configured: nothing was requested
        Failed,     // the description could not be fetched
        Cancelled,  // the request was cancelled (the window is closing)
        Current,    // fetched; the offered version is not newer
        Available,  // fetched; a newer version is on offer
    };
    State state = State::NoServer;
    std::string versionText;  // the Version value exactly as the file writes it
    std::string error;        // why the download failed
};

class LiveUpdate {
public:
    // updateBaseUrl: the build setting (ends in "/liveupdate/parafold/"); empty means no server.
    // The description is fetched into the user's folder. An installed copy only announces a
    // newer version: its files belong to the package manager.
    LiveUpdate(AppFolders folders, std::string updateBaseUrl, HttpClient& client,
               UserMessages& messages, ProgramLauncher& launcher,
               std::function<void()> closeMainWindow);

    // The whole check with its questions; silent hides only "no new updates". False when it
    // did not run because another check was under way (it then showed nothing). cancel, when
    // given, ends this check's request alone; a cancelled check shows nothing.
    bool CheckForUpdates(bool silent, const HttpCancelFlag* cancel = nullptr);

    // Fetches the description into the app folder and reads the offered version.
    UpdateOffer FindUpdate(const HttpCancelFlag* cancel = nullptr);

    // GET url into path: true when the whole file arrived. Whatever stood at path is removed
    // first, and after a failure no file is left there.
    bool DownloadFile(const std::string& url, const std::filesystem::path& path);
    DownloadResult Download(const std::string& url, const std::filesystem::path& path,
                            std::string* error = nullptr, const HttpCancelFlag* cancel = nullptr);

    bool checking() const { return checking_; }
    const std::string& updateBaseUrl() const { return updateBaseUrl_; }

private:
    // The check itself, once it holds the busy flag.
    void OfferUpdate(bool silent, const HttpCancelFlag* cancel);

    AppFolders folders_;
    std::string updateBaseUrl_;
    HttpClient& client_;
    UserMessages& messages_;
    ProgramLauncher& launcher_;
    std::function<void()> closeMainWindow_;
    std::atomic<bool> checking_{false};
};

}  // namespace pf
