#include "engine/WordListCache.h"

namespace pf {

WordListCache::FileStamp WordListCache::StampOf(const std::filesystem::path& path) {
    FileStamp stamp;
    stamp.path = path;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        // Missing, or something that reading will report: never a reason to reuse a list.
        stamp.exists = std::filesystem::exists(status);
        return stamp;
    }
    stamp.exists = true;
    stamp.size = std::filesystem::file_size(path, error);
    stamp.modified = std::filesystem::last_write_time(path, error);
    return stamp;
}

std::shared_ptr<const SynonymGroups> WordListCache::Synonyms(const std::filesystem::path& path) {
    const FileStamp stamp = StampOf(path);
    if (!stamp.exists || !synonymsStamp_ || !(*synonymsStamp_ == stamp)) {
        synonymsStamp_.reset();
        synonyms_.reset();  // the old list's memory goes before the new one is read
        synonyms_ = std::make_shared<const SynonymGroups>(SynonymGroups::FromFile(path));
        if (stamp.exists) {
            synonymsStamp_ = stamp;
        }
    }
    return synonyms_;
}

std::shared_ptr<const IgnoredKeywords> WordListCache::Ignored(const std::filesystem::path& path) {
    const FileStamp stamp = StampOf(path);
    if (!ignoredStamp_ || !(*ignoredStamp_ == stamp)) {
        ignoredStamp_.reset();
        ignored_ = std::make_shared<const IgnoredKeywords>(IgnoredKeywords::FromFile(path));
        ignoredStamp_ = stamp;
    }
    return ignored_;
}

bool WordListCache::NeedsReading(const std::filesystem::path& synonyms,
                                 const std::filesystem::path& ignored) const {
    const FileStamp synonymsNow = StampOf(synonyms);
    const FileStamp ignoredNow = StampOf(ignored);
    return !synonymsNow.exists || !synonymsStamp_ || !(*synonymsStamp_ == synonymsNow) ||
           !ignoredStamp_ || !(*ignoredStamp_ == ignoredNow);
}

void WordListCache::Clear() {
    synonymsStamp_.reset();
    synonyms_.reset();
    ignoredStamp_.reset();
    ignored_.reset();
}

}  // namespace pf
