#pragma once

// The synonym list and the keywords to ignore, read for every article of a run. Parsing a
// list of 200,000 groups for each article would cost more than the articles themselves, so
// the parsed list is kept while the file's path, size and modification time stay the same;
// an edit made during the run (the word-list pages stay usable) is seen at the next article.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "wordlists/IgnoredKeywords.h"
#include "wordlists/SynonymGroups.h"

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
    // The groups of the list file the stamp was taken of. Throws FileError when it cannot be
    // read. A list handed out stays valid for its holder (a worker still on an article) after
    // the file has changed.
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

    std::optional<FileStamp> synonymsStamp_;
    std::shared_ptr<const SynonymGroups> synonyms_;
    std::optional<FileStamp> ignoredStamp_;
    std::shared_ptr<const IgnoredKeywords> ignored_;
    std::size_t workers_ = 0;
};

}  // namespace pf
