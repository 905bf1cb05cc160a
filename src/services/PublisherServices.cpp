#include "services/PublisherServices.h"

#include <exception>

#include "branding/Branding.h"
#include "common/BusyFlag.h"

namespace pf {

std::string NewsHintText(const std::string& title) {
    return std::string(kNewsHintHeading) + "\r\n" + title;
}

bool IsNewerNewsId(const std::string& latestId, const std::string& storedId) {
    return NewsIdNumber(latestId) > NewsIdNumber(storedId);
}

std::string BrandingLastNewsIdStore::ReadLastNewsId() {
    return pf::ReadLastNewsId(folders_);
}

void BrandingLastNewsIdStore::StoreLastNewsId(const std::string& newsId) {
    pf::StoreLastNewsId(folders_, newsId);
}

PublisherServices::PublisherServices(AppFolders folders, BrandingInfo branding, HttpClient& client,
                                     UserMessages& messages, ProgramLauncher& launcher,
                                     LastNewsIdStore& lastNewsId, Callbacks callbacks,
                                     std::string updateBaseUrl)
    : client_(client),
      messages_(messages),
      lastNewsId_(lastNewsId),
      callbacks_(std::move(callbacks)),
      requester_(std::move(branding), client, messages),
      update_(std::move(folders), std::move(updateBaseUrl), client, messages, launcher,
              callbacks_.closeMainWindow) {}

void PublisherServices::CheckNewsAndUpdates() {
    // The tick comes once per run, also if the timer fires again while this one waits.
    if (startupChecked_.exchange(true)) {
        return;
    }

    startupCancel_.Reset();
    bool cancelled = false;
    if (const auto row = requester_.Row()) {
        std::string latestId;
        std::string title;
        if (requester_.RequestLatestNews(row->PublID, requester_.branding().BranderCode,
                                         row->ProductTypeCode, latestId, title, &startupCancel_,
                                         &cancelled)) {
            std::string storedId;
            try {
                storedId = lastNewsId_.ReadLastNewsId();
            } catch (const std::exception&) {
                // An unreadable branding file counts as no stored id; the check shows nothing.
            }
            if (IsNewerNewsId(latestId, storedId) && callbacks_.showNewsHint) {
                callbacks_.showNewsHint(NewsHintText(title));
            }
        }
    }
    if (client_.closed()) {
        return;
    }
    // The Cancel ended the news request alone: the update check is a request of its own, which
    // a later Cancel of this check ends in turn.
    if (cancelled) {
        startupCancel_.Reset();
    }
    update_.CheckForUpdates(true, &startupCancel_);
}

bool PublisherServices::CheckForUpdates(bool silent) {
    updateCancel_.Reset();
    return update_.CheckForUpdates(silent, &updateCancel_);
}

void PublisherServices::ShowNewsList() {
    // A second click while the list request waits does not start it twice.
    const BusyFlag busy(listingNews_);
    if (!busy.Claimed()) {
        return;
    }

    newsListCancel_.Reset();
    newsList_.clear();
    bool listed = false;
    bool cancelled = false;
    if (const auto row = requester_.Row()) {
        listed = requester_.RequestNewsList(row->PublID, requester_.branding().BranderCode,
                                            row->ProductTypeCode, newsList_, &newsListCancel_,
                                            &cancelled);
    }
    if (client_.closed() || cancelled) {
        return;
    }
    if (listed && !newsList_.empty() && callbacks_.showNewsWindow) {
        callbacks_.showNewsWindow();
        return;
    }
    messages_.Information(kNoNewsMessage);
}

}  // namespace pf
