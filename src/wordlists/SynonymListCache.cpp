#include "wordlists/SynonymListCache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <vector>

#include "common/AppFolder.h"
#include "common/AtomicFileWriter.h"
#include "common/TextFile.h"
#include "wordlists/TableFile.h"

namespace pf {

namespace {

// Changes whenever the tables a list is kept as change their layout, or the rules that parse
// a list change what they hold: raise kParsing then, so that no list parsed by older rules is
// read back.
constexpr std::uint64_t kParsing = 2;
constexpr std::uint64_t kFormat = kParsing | (sizeof(std::size_t) << 8);

constexpr const char* kPrefix = "synonyms-";
constexpr const char* kSuffix = ".tables";

// The stamp of the list's bytes, hashed a megabyte at a time with a Stop asked in between.
TableFileStamp StampOf(std::string_view listBytes, const StopCheck& stop) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;  // a multiple of eight bytes
    std::uint64_t hash = HashBytes({});
    for (std::size_t at = 0; at < listBytes.size(); at += kPiece) {
        StopIfAsked(stop);
        hash = HashBytes(listBytes.substr(at, kPiece), hash);
    }
    return {kFormat, listBytes.size(), hash};
}

LargeString ReadList(const std::filesystem::path& list, const StopCheck& stop) {
    LargeString bytes = ReadLargeFileBytes(list, [&stop] { StopIfAsked(stop); });
    TakeByteOrderMark(bytes);  // a list in UTF-16 is read as its text
    return bytes;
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
          const std::filesystem::path& file, const ListCacheSettings& cache,
          const StopCheck& stop) {
    try {
        std::filesystem::create_directories(cache.folder);
        // What a run killed while it kept a list left behind goes first.
        RemoveAbandonedTemporaryFiles(cache.folder);
        TableFileWriter out(file, stamp, stop);
        groups.Save(out);
        out.Commit();
        RemoveOldKeptForms(cache.folder, cache.listsKept, file);
    } catch (const std::exception&) {
        // The next run parses the list again; nothing else is lost.
    } catch (const LoadStopped&) {
        // A Stop does not wait for the list to be kept: the next run parses it again.
    }
}

void Touch(const std::filesystem::path& file) {
    // Marks the kept form as used, for RemoveOldKeptForms.
    std::error_code error;
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), error);
}

}  // namespace

std::filesystem::path DefaultCacheFolder() {
    return UserCacheFolder();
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
                                               const StopCheck& stop, std::size_t workers) {
    try {
        LargeString bytes = ReadList(list, stop);
        const std::size_t threads = SynonymGroups::ThreadsFor(bytes.size(), workers);
        if (cache.folder.empty() || bytes.size() < cache.smallestKept) {
            return SynonymGroups::FromBytes(bytes, threads, stop);
        }
        const std::filesystem::path file = KeptFormOf(list, cache);
        TableFileStamp stamp = StampOf(bytes, stop);
        {
            TableFileReader in(file, stop);
            if (in.Open(stamp)) {
                LargeString().swap(bytes);  // the list's bytes go before its tables come in
                if (auto kept = SynonymGroups::Load(in)) {
                    Touch(file);
                    return kept;
                }
                // A damaged kept form: the list is read again and parsed. What is parsed and
                // the stamp it is kept under come from the same bytes.
                bytes = ReadList(list, stop);
                stamp = StampOf(bytes, stop);
            }
        }
        std::optional<SynonymGroups> groups = SynonymGroups::FromBytes(bytes, threads, stop);
        if (groups) {
            LargeString().swap(bytes);
            Keep(*groups, stamp, file, cache, stop);
        }
        return groups;
    } catch (const LoadStopped&) {
        return std::nullopt;
    }
}

}  // namespace pf
