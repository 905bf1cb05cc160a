#pragma once

// The synonym list and the keywords to ignore, read for every article of a run. Parsing a
// list of 200,000 groups for each article would cost more than the articles themselves, so
// the parsed list is kept while the file's path, size and modification time stay the same;
// an edit made during the run (the word-list pages stay usable) is seen at the next article.
// A large list's parsed form is also kept in the cache folder for the next run (see
// wordlists/SynonymListCache.h), and a Stop ends a list's load within a few milliseconds.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "wordlists/IgnoredKeywords.h"
#include "wordlists/SynonymGroups.h"
#include "wordlists/SynonymListCache.h"

namespace pf {

// What one stat() tells of a file: enough to see that it changed, and whether it is a regular
// file (what a run reads).
struct FileStamp {
    std::filesystem::path path;
    bool exists = false;
    bool regular = false;
    std::uintmax_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::filesystem::path& path);

// The two lists as an article of a run finds them: taken once, used for every check the
// article makes of them.
struct WordListStamps {
    FileStamp synonyms;
    FileStamp ignored;
};

WordListStamps StampsOf(const std::filesystem::path& synonyms,
                        const std::filesystem::path& ignored);

class WordListCache {
public:
    WordListCache() = default;
    // A load that sees `stop` set gives up at once.
    explicit WordListCache(const std::atomic<bool>& stop);

    // Where large lists' parsed forms are kept (the cache folder unless set).
    void UseListCache(ListCacheSettings cache) { listCache_ = std::move(cache); }

    // The groups of the list file the stamp was taken of. Throws FileError when it cannot be
    // read. A list handed out stays valid for its holder (a worker still on an article) after
    // the file has changed. A load ended by the stop flag gives an empty list, kept for no
    // later article.
    std::shared_ptr<const SynonymGroups> Synonyms(const FileStamp& stamp);
    // The keywords to ignore; a missing file is an empty list.
    std::shared_ptr<const IgnoredKeywords> Ignored(const FileStamp& stamp);

    // True when Synonyms or Ignored would read its file again (it changed, or was never read).
    bool NeedsReading(const WordListStamps& stamps) const;

    void Clear();

    // How many threads read a large list (the run's workers); the machine's cores unless set.
    void UseWorkers(std::size_t workers) { workers_ = workers; }

private:
    // Whether the file of the stamp is not the one read last (a missing list is never kept).
    bool SynonymsStale(const FileStamp& stamp) const;
    bool IgnoredStale(const FileStamp& stamp) const;

    const std::atomic<bool>* stop_ = nullptr;
    ListCacheSettings listCache_ = DefaultListCache();
    std::optional<FileStamp> synonymsStamp_;
    std::shared_ptr<const SynonymGroups> synonyms_;
    std::optional<FileStamp> ignoredStamp_;
    std::shared_ptr<const IgnoredKeywords> ignored_;
    std::size_t workers_ = 0;
};

}  // namespace pf
