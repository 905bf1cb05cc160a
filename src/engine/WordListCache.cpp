#include "engine/WordListCache.h"

#include <sys/stat.h>

namespace pf {

WordListCache::FileStamp WordListCache::StampOf(const std::filesystem::path& path) {
    // One stat() a list and article: a run asks for every article.
    FileStamp stamp;
    stamp.path = path;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        // Missing, or something that reading will report: never a reason to reuse a list.
        return stamp;
    }
    stamp.exists = true;
    if (!S_ISREG(status.st_mode)) {
        return stamp;  // a folder or a device: reading it reports what it is
    }
    stamp.size = static_cast<std::uintmax_t>(status.st_size);
    stamp.modifiedSeconds = status.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = status.st_mtim.tv_nsec;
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
