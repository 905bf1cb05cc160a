#include "engine/WordListCache.h"

#include <sys/stat.h>

namespace pf {

FileStamp StampOf(const std::filesystem::path& path) {
    // One stat() a file: a run asks for every article.
    FileStamp stamp;
    stamp.path = path;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        // Missing, or something that reading will report: never a reason to reuse a list.
        return stamp;
    }
    stamp.exists = true;
    stamp.regular = S_ISREG(status.st_mode);
    if (!stamp.regular) {
        return stamp;  // a folder or a device: reading it reports what it is
    }
    stamp.size = static_cast<std::uintmax_t>(status.st_size);
    stamp.modifiedSeconds = status.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = status.st_mtim.tv_nsec;
    return stamp;
}

WordListStamps StampsOf(const std::filesystem::path& synonyms,
                        const std::filesystem::path& ignored) {
    return {StampOf(synonyms), StampOf(ignored)};
}

WordListCache::WordListCache(const std::atomic<bool>& stop) : stop_(&stop) {}

bool WordListCache::SynonymsStale(const FileStamp& stamp) const {
    return !stamp.exists || !synonymsStamp_ || !(*synonymsStamp_ == stamp);
}

bool WordListCache::IgnoredStale(const FileStamp& stamp) const {
    return !ignoredStamp_ || !(*ignoredStamp_ == stamp);
}

std::shared_ptr<const SynonymGroups> WordListCache::Synonyms(const FileStamp& stamp) {
    if (SynonymsStale(stamp)) {
        synonymsStamp_.reset();
        synonyms_.reset();  // the old list's memory goes before the new one is read
        StopCheck stop;
        if (stop_ != nullptr) {
            stop = [flag = stop_] { return flag->load(std::memory_order_relaxed); };
        }
        std::optional<SynonymGroups> loaded = LoadSynonymGroups(
            stamp.path, listCache_, stop, workers_ > 0 ? workers_ : DefaultWorkerCount());
        if (!loaded) {
            return std::make_shared<const SynonymGroups>();  // stopped: no copy is shown
        }
        synonyms_ = std::make_shared<const SynonymGroups>(std::move(*loaded));
        if (stamp.exists) {
            synonymsStamp_ = stamp;
        }
    }
    return synonyms_;
}

std::shared_ptr<const IgnoredKeywords> WordListCache::Ignored(const FileStamp& stamp) {
    if (IgnoredStale(stamp)) {
        ignoredStamp_.reset();
        ignored_ = std::make_shared<const IgnoredKeywords>(IgnoredKeywords::FromFile(stamp.path));
        ignoredStamp_ = stamp;
    }
    return ignored_;
}

bool WordListCache::NeedsReading(const WordListStamps& stamps) const {
    return SynonymsStale(stamps.synonyms) || IgnoredStale(stamps.ignored);
}

void WordListCache::Clear() {
    synonymsStamp_.reset();
    synonyms_.reset();
    ignoredStamp_.reset();
    ignored_.reset();
}

}  // namespace pf
