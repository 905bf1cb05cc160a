#include "services/LiveUpdate.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "common/AtomicFileWriter.h"
#include "common/BusyFlag.h"
#include "common/FileError.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "common/Version.h"

namespace pf {

// The version appears exactly as the server wrote it, not as the number it was compared by.
std::string UpdateOfferQuestion(const std::string& versionText) {
    return "There is a new update: (version " + versionText +
           ") available for your application!. Do you want download this update now?";
}

std::string PackageManagerUpdateMessage(const std::string& versionText) {
    return "There is a new update: (version " + versionText +
           ") available for your application!. This copy was installed by your system's package "
           "manager: update it there, for example with your software centre or apt.";
}

// The comparison is numeric, not part by part: "2.10" reads as 2.1 and so ranks below "2.9".
float VersionNumber(std::string_view text) {
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // from_chars accepts a valid beginning and also reads "inf" and "nan". The stop test rejects
    // leftovers, as in "2.1.3" where reading halts after "2.1", and isfinite rejects the special
    // values.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
        return 0;
    }
    return value;
}

bool IsNewerVersion(std::string_view offered, std::string_view current) {
    // Equal versions are not newer. A missing or malformed offer counts as 0 and so cannot beat a
    // current version of zero or above.
    return VersionNumber(current) < VersionNumber(offered);
}

namespace {

std::string Unquoted(std::string value) {
    // The length test keeps a lone quote from serving as both opening and closing quote, which
    // would turn it into an empty value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

std::string IniStringFromText(std::string_view text, std::string_view section,
                              std::string_view key) {
    // A file saved by an editor that marks UTF-8 would otherwise hide its first section.
    constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
        text.remove_prefix(kUtf8ByteOrderMark.size());
    }
    bool inSection = false;
    for (const auto& rawLine : SplitLines(text)) {
        const std::string line = TrimBlanks(rawLine);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            const auto close = line.find(']');
            const std::string name = TrimBlanks(std::string_view(line).substr(
                1, close == std::string::npos ? std::string::npos : close - 1));
            inSection = EqualsIgnoringAsciiCase(name, section);
            continue;
        }
        if (!inSection) {
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        if (EqualsIgnoringAsciiCase(TrimBlanks(std::string_view(line).substr(0, equals)), key)) {
            return Unquoted(TrimBlanks(std::string_view(line).substr(equals + 1)));
        }
    }
    return {};
}

std::string ReadIniString(const std::filesystem::path& file, std::string_view section,
                          std::string_view key) {
    std::error_code error;
    // The error_code form reports a failed lookup as false instead of throwing, which makes an
    // inaccessible path the same as a missing file.
    if (!std::filesystem::is_regular_file(file, error)) {
        return {};
    }
    try {
        return IniStringFromText(ReadFileBytes(file), section, key);
    } catch (const FileError&) {
        return {};
    }
}

// The client, messages and launcher are kept as references and must outlive this object.
LiveUpdate::LiveUpdate(AppFolders folders, std::string updateBaseUrl, HttpClient& client,
                       UserMessages& messages, ProgramLauncher& launcher,
                       std::function<void()> closeMainWindow)
    : folders_(std::move(folders)),
      updateBaseUrl_(std::move(updateBaseUrl)),
      client_(client),
      messages_(messages),
      launcher_(launcher),
      closeMainWindow_(std::move(closeMainWindow)) {}

DownloadResult LiveUpdate::Download(const std::string& url, const std::filesystem::path& path,
                                    std::string* error, const HttpCancelFlag* cancel) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) {
            *error = why;
        }
        return DownloadResult::Failed;
    };
    std::error_code removeError;
    std::filesystem::remove(path, removeError);
    if (removeError) {
        return fail("Cannot delete file \"" + path.string() + "\": " + removeError.message());
    }
    try {
        // The bytes go to a temporary file beside the target that only a complete download
        // renames into place, so a failure (a reply beyond the client's limit included) never
        // leaves a partial file behind.
        AtomicFileWriter writer(path);
        if (client_.closed()) {
            return DownloadResult::Cancelled;
        }
        HttpResult result = client_.Get(
            url,
            [&writer](std::string_view bytes) {
                writer.Write(bytes);
                return true;
            },
            cancel);
        if (result.cancelled()) {
            return DownloadResult::Cancelled;
        }
        if (!result.ok()) {
            return fail(result.error);
        }
        writer.Commit();
        return DownloadResult::Done;
    } catch (const FileError& fileError) {
        return fail(fileError.what());
    }
}

bool LiveUpdate::DownloadFile(const std::string& url, const std::filesystem::path& path) {
    // Cancelled and failed both give false, and the reason is dropped because no error string is
    // passed.
    return Download(url, path) == DownloadResult::Done;
}

UpdateOffer LiveUpdate::FindUpdate(const HttpCancelFlag* cancel) {
    UpdateOffer offer;
    if (updateBaseUrl_.empty()) {
        offer.state = UpdateOffer::State::NoServer;
        return offer;
    }
    const std::filesystem::path local = folders_.Writable(kUpdateDescriptionFile);
    const std::string url = updateBaseUrl_ + kUpdateDescriptionFile;
    try {
        EnsureUserFolder(folders_);
    } catch (const FileError& error) {
        offer.state = UpdateOffer::State::Failed;
        offer.error = error.what();
        return offer;
    }
    switch (Download(url, local, &offer.error, cancel)) {
        case DownloadResult::Cancelled:
            offer.state = UpdateOffer::State::Cancelled;
            return offer;
        case DownloadResult::Failed:
            offer.state = UpdateOffer::State::Failed;
            return offer;
        case DownloadResult::Done:
            break;
    }
    std::error_code existsError;
    if (!std::filesystem::exists(local, existsError)) {
        offer.state = UpdateOffer::State::Failed;
        offer.error = "the downloaded file is missing";
        return offer;
    }
    offer.versionText = ReadIniString(local, "APPLICATION", "Version");
    offer.state = IsNewerVersion(offer.versionText, kCurrentVersion) ? UpdateOffer::State::Available
                                                                     : UpdateOffer::State::Current;
    return offer;
}

bool LiveUpdate::CheckForUpdates(bool silent, const HttpCancelFlag* cancel) {
    // A check already under way (the start-up check's, or the button's) is not started twice.
    const BusyFlag busy(checking_);
    if (!busy.Claimed()) {
        return false;
    }
    OfferUpdate(silent, cancel);
    return true;
}

void LiveUpdate::OfferUpdate(bool silent, const HttpCancelFlag* cancel) {
    const UpdateOffer offer = FindUpdate(cancel);
    if (offer.state == UpdateOffer::State::Cancelled || client_.closed()) {
        return;
    }
    if (offer.state != UpdateOffer::State::Available) {
        if (!silent) {
            // Without a server nothing was checked, so "no new updates" would be untrue.
            messages_.Information(offer.state == UpdateOffer::State::NoServer
                                      ? kNoUpdateServerMessage
                                      : kNoNewUpdatesMessage);
        }
        return;
    }
    if (folders_.Installed) {
        messages_.Information(PackageManagerUpdateMessage(offer.versionText));
        return;
    }
    if (!messages_.Question(UpdateOfferQuestion(offer.versionText))) {
        return;
    }
    const std::filesystem::path updater = folders_.Shipped / kUpdaterProgram;
    std::error_code error;
    if (!std::filesystem::is_regular_file(updater, error)) {
        messages_.Warning(kUpdaterMissingMessage);
        return;
    }
    if (!messages_.Question(kUpdateCloseQuestion)) {
        return;
    }
    // Three separate arguments, never one command line for a shell to read.
    launcher_.StartDetached(updater.string(), {updateBaseUrl_, kCurrentVersion, "A"});
    if (closeMainWindow_) {
        closeMainWindow_();
    }
}

}  // namespace pf
