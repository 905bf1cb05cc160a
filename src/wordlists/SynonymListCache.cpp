#include "wordlists/SynonymListCache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <vector>

#include "common/TextFile.h"
#include "wordlists/TableFile.h"

namespace pf {

namespace {

// Changes whenever the tables a list is kept as change their layout.
constexpr std::uint64_t kFormat = 1 | (sizeof(std::size_t) << 8);

constexpr const char* kPrefix = "synonyms-";
constexpr const char* kSuffix = ".tables";

TableFileStamp StampOf(std::string_view listBytes) {
    return {kFormat, listBytes.size(), HashBytes(listBytes)};
}

std::optional<SynonymGroups> ReadKeptForm(const std::filesystem::path& file,
                                          const TableFileStamp& stamp, const StopCheck& stop) {
    TableFileReader in(file, stop);
    if (!in.Open(stamp)) {
        return std::nullopt;
    }
    return SynonymGroups::Load(in);
}

bool IsKeptForm(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    return name.starts_with(kPrefix) && name.ends_with(kSuffix);
}

// Leaves the `kept` kept forms used last; `current` always stays.
void RemoveOldKeptForms(const std::filesystem::path& folder, std::size_t kept,
                        const std::filesystem::path& current) {
    std::error_code error;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> forms;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (IsKeptForm(entry.path()) && entry.path() != current) {
            forms.emplace_back(entry.last_write_time(error), entry.path());
        }
    }
    if (forms.size() + 1 <= kept) {
        return;
    }
    std::sort(forms.begin(), forms.end());
    const std::size_t remove = forms.size() + 1 - kept;
    for (std::size_t i = 0; i < remove && i < forms.size(); ++i) {
        std::filesystem::remove(forms[i].second, error);
    }
}

void Keep(const SynonymGroups& groups, const TableFileStamp& stamp,
          const std::filesystem::path& file, const ListCacheSettings& cache) {
    try {
        std::filesystem::create_directories(cache.folder);
        TableFileWriter out(file, stamp);
        groups.Save(out);
        out.Commit();
        RemoveOldKeptForms(cache.folder, cache.listsKept, file);
    } catch (const std::exception&) {
        // The next run parses the list again; nothing else is lost.
    }
}

void Touch(const std::filesystem::path& file) {
    // Marks the kept form as used, for RemoveOldKeptForms.
    std::error_code error;
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), error);
}

}  // namespace

std::filesystem::path DefaultCacheFolder() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache == '/') {
        return std::filesystem::path(cache) / "parafold";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr && *home != '\0' ? home : "/tmp") / ".cache" /
           "parafold";
}

ListCacheSettings DefaultListCache() {
    ListCacheSettings cache;
    cache.folder = DefaultCacheFolder();
    return cache;
}

std::filesystem::path KeptFormOf(const std::filesystem::path& list,
                                 const ListCacheSettings& cache) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(list, error);
    if (error) {
        absolute = list;
    }
    char name[40];
    std::snprintf(name, sizeof name, "%s%016llx%s", kPrefix,
                  static_cast<unsigned long long>(HashBytes(absolute.string())), kSuffix);
    return cache.folder / name;
}

std::optional<SynonymGroups> LoadSynonymGroups(const std::filesystem::path& list,
                                               const ListCacheSettings& cache,
                                               const StopCheck& stop) {
    LargeString bytes = ReadLargeFileBytes(list);
    const std::size_t threads = SynonymGroups::ThreadsFor(bytes.size());
    if (cache.folder.empty() || bytes.size() < cache.smallestKept) {
        return SynonymGroups::FromBytes(bytes, threads, stop);
    }
    const std::filesystem::path file = KeptFormOf(list, cache);
    try {
        const TableFileStamp stamp = StampOf(bytes);
        LargeString().swap(bytes);  // the list's bytes go before its tables take their memory
        if (auto kept = ReadKeptForm(file, stamp, stop)) {
            Touch(file);
            return kept;
        }
    } catch (const LoadStopped&) {
        return std::nullopt;
    }
    // Read again for parsing: what is parsed and the stamp it is kept under come from the
    // same bytes, even when the list changed meanwhile.
    bytes = ReadLargeFileBytes(list);
    std::optional<SynonymGroups> groups = SynonymGroups::FromBytes(bytes, threads, stop);
    if (groups) {
        const TableFileStamp stamp = StampOf(bytes);
        LargeString().swap(bytes);
        Keep(*groups, stamp, file, cache);
    }
    return groups;
}

}  // namespace pf
