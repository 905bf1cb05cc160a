#pragma once

// The publisher services as the main window uses them: the news check after start-up, the news
// button and the update check. The window keeps the timer, the buttons, the hint popup and the
// news window; this class does the work and calls back for what must be shown. The window calls
// it on threads beside the GUI thread (one for each kind of request) and passes messages and
// callbacks that show their boxes and windows on the GUI thread.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

#include "branding/BrandingInfo.h"
#include "common/AppFolder.h"
#include "common/ProgramLauncher.h"
#include "common/UserMessages.h"
#include "services/HttpClient.h"
#include "services/LiveUpdate.h"
#include "services/NewsProtocol.h"
#include "services/NewsRequests.h"
#include "services/UpdateSettings.h"

namespace pf {

inline constexpr const char* kNoNewsMessage = "There's no news for this application!";
inline constexpr const char* kNewsHintHeading = "You've Got A Message!";

// Where the id of the news item opened last is kept (the branding file).
class LastNewsIdStore {
public:
    virtual ~LastNewsIdStore() = default;
    virtual std::string ReadLastNewsId() = 0;  // empty when none is stored
    virtual void StoreLastNewsId(const std::string& newsId) = 0;
};

// LastNewsId in the app folder's branding file. Storing without a branding file, or into one
// that fails its checks, leaves everything as it was; a file that cannot be written throws
// FileError.
class BrandingLastNewsIdStore final : public LastNewsIdStore {
public:
    explicit BrandingLastNewsIdStore(AppFolders folders) : folders_(std::move(folders)) {}
    std::string ReadLastNewsId() override;
    void StoreLastNewsId(const std::string& newsId) override;

private:
    AppFolders folders_;
};

// The hint that announces newItem: the heading, CR LF, the title.
std::string NewsHintText(const std::string& title);

// True when the latest id is a higher number than the stored one (non-numbers count as 0).
bool IsNewerNewsId(const std::string& latestId, const std::string& storedId);

class PublisherServices {
public:
    struct Callbacks {
        std::function<void(const std::string& hintText)> showNewsHint;
        // NewsList holds at least one record; show the news window modally.
        std::function<void()> showNewsWindow;
        std::function<void()> closeMainWindow;
    };

    PublisherServices(AppFolders folders, BrandingInfo branding, HttpClient& client,
                      UserMessages& messages, ProgramLauncher& launcher,
                      LastNewsIdStore& lastNewsId, Callbacks callbacks,
                      std::string updateBaseUrl = kUpdateBaseURL);

    // The one tick of the start-up timer: announce a newer news item, then the silent update
    // check, whatever became of the news request (failed or cancelled). Failures show nothing.
    void CheckNewsAndUpdates();

    // The news button: fetch the list and show the news window, or say there is no news.
    void ShowNewsList();

    // False when another update check was under way, so this one did not run.
    bool CheckForUpdates(bool silent);

    // Each ends the request its own piece of work waits for, and no other: the start-up check's
    // news request (its update check then runs) or its update check, the news list, the update
    // check of the button. Safe from any thread; nothing happens when that work does not wait.
    void CancelStartupCheck() { startupCancel_.Request(); }
    void CancelNewsList() { newsListCancel_.Request(); }
    void CancelUpdateCheck() { updateCancel_.Request(); }
    bool DownloadFile(const std::string& url, const std::filesystem::path& path) {
        return update_.DownloadFile(url, path);
    }

    NewsList& newsList() { return newsList_; }
    NewsRequester& requester() { return requester_; }
    LastNewsIdStore& lastNewsIdStore() { return lastNewsId_; }
    UserMessages& messages() { return messages_; }
    LiveUpdate& liveUpdate() { return update_; }

private:
    HttpClient& client_;
    UserMessages& messages_;
    LastNewsIdStore& lastNewsId_;
    Callbacks callbacks_;
    NewsRequester requester_;
    LiveUpdate update_;
    NewsList newsList_;
    HttpCancelFlag startupCancel_;
    HttpCancelFlag newsListCancel_;
    HttpCancelFlag updateCancel_;
    std::atomic<bool> startupChecked_{false};
    std::atomic<bool> listingNews_{false};
};

}  // namespace pf
