#pragma once

// Reading a synonym list for a run. Parsing a list of 200,000 groups takes longer than a small
// run takes to write its copies, so the parsed form of a large list is kept in the cache folder
// and the next run reads it back as it stands, without parsing. The kept form is stamped with
// the list's size and a 64-bit hash of all of its bytes: a list edited in any ordinary way, even
// within the same second and at the same size, is parsed again (two lists of one size and one
// hash are not impossible, but no edit makes them by chance). A kept form that is cut or
// damaged is parsed again too; one that cannot be written only makes the next run parse.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "common/WorkerThreads.h"
#include "wordlists/LoadStop.h"
#include "wordlists/SynonymGroups.h"

namespace pf {

struct ListCacheSettings {
    std::filesystem::path folder;  // empty: nothing is kept
    // Smaller lists are parsed faster than their kept form is read back.
    std::uintmax_t smallestKept = std::uintmax_t{1} << 20;
    // Kept forms of this many lists at most: the ones used longest ago go.
    std::size_t listsKept = 4;
};

// The user's cache folder (UserCacheFolder): $XDG_CACHE_HOME/parafold, or ~/.cache/parafold;
// empty when there is none, and then no list is kept.
std::filesystem::path DefaultCacheFolder();

ListCacheSettings DefaultListCache();

// The groups of the list file, through its kept form where one fits, a large list parsed on
// up to `workers` threads; nullopt as soon as `stop` asks for it (nothing is kept then).
// Throws FileError when the list cannot be read.
std::optional<SynonymGroups> LoadSynonymGroups(const std::filesystem::path& list,
                                               const ListCacheSettings& cache,
                                               const StopCheck& stop = {},
                                               std::size_t workers = DefaultWorkerCount());

// Where the kept form of the list is (whether or not it exists).
std::filesystem::path KeptFormOf(const std::filesystem::path& list, const ListCacheSettings& cache);

}  // namespace pf
