/*
 * Brings a model's files into the hub cache, or falls back on a cached copy when offline or when
 * the hub cannot be reached for planning. A plan first pins one commit and learns each file's hash
 * and size; files already present are merely linked, the rest fetched one after another. Each
 * fetch goes through a lock, a partial file, a hash of the bytes on disk, a rename into blobs and
 * a snapshot link, in that order. The main ref is written after all of them. Cancelling and
 * failures leave as exceptions.
 */
#include "model/HubDownload.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "common/AtomicFileWriter.h"
#include "common/FileDescriptor.h"
#include "model/BlobHash.h"

namespace pf {

namespace fs = std::filesystem;

namespace {

// The largest files a reply may bring, whatever the hub announces: the weights of the largest
// encoders run here are a few GB; the largest multilingual tokenizers some 20 MB.
constexpr std::uint64_t kMaxWeightsBytes = 20ULL << 30;
// Applies to each file other than model.safetensors. It bounds the announced size in Plan and,
// where no size was announced, the bytes Receive lets in.
constexpr std::uint64_t kMaxTextFileBytes = 64ULL << 20;
constexpr std::uint64_t kMaxDescriptionBytes = 8ULL << 20;
// A cut connection is taken up again where it broke off, this many times in a row without a
// byte coming in between.
constexpr int kMaxFruitlessResumes = 3;

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string SystemReason(int error) {
    return std::strerror(error);
}

// The error number comes in as an argument because building the message could itself change errno.
[[noreturn]] void FailOnFile(const std::string& what, const fs::path& path, int error) {
    throw ModelError("Cannot " + what + " " + path.string() + ": " + SystemReason(error));
}

// The commit becomes both a folder name and a part of URLs, so only the shape of a git SHA-1
// passes. kind is read only after BlobHashKindOf has returned true.
bool IsCommitName(std::string_view commit) {
    BlobHashKind kind;
    return BlobHashKindOf(commit, kind) && kind == BlobHashKind::GitSha1;
}

// One file of the model as the hub describes it at the pinned commit.
struct PlannedFile {
    // The path inside the repository, used for the URL and for the snapshot link alike.
    std::string name;
    std::string etag;  // a hash the bytes are checked against; empty: named by their git SHA-1
    BlobHashKind kind = BlobHashKind::GitSha1;
    // Empty when the hub announced no size. Receive then takes the end of the reply as the end of
    // the file.
    std::optional<std::uint64_t> size;
    std::uint64_t cap = kMaxTextFileBytes;
};

// The lock the hub's tools take on a blob while they fetch it (an flock on
// .locks/models--ORG--NAME/<etag>.lock), so that two downloads of one file never write into
// one .incomplete at once, whoever runs them.
class BlobLock {
public:
    // Waits until the lock is free, or throws DownloadCancelled once the flag is set. A failure to
    // make the folder is not reported here, since the open that follows fails then and names the
    // path.
    BlobLock(const fs::path& file, const std::atomic<bool>* cancel) {
        std::error_code error;
        fs::create_directories(file.parent_path(), error);
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            FailOnFile("open the lock", file, errno);
        }
        // Polls every 100 ms instead of blocking in flock, because a blocked call would not notice
        // the cancel flag.
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                // The reason is saved before close, which may overwrite errno. The descriptor is
                // closed by hand because a constructor that throws never gets its destructor run.
                const int reason = errno;
                ::close(fd_);
                FailOnFile("take the lock", file, reason);
            }
            if (cancel != nullptr && cancel->load()) {
                ::close(fd_);
                throw DownloadCancelled();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~BlobLock() { ::close(fd_); }  // closing releases the lock
    // A copy would close the same descriptor twice, and the first close would give up the lock.
    BlobLock(const BlobLock&) = delete;
    BlobLock& operator=(const BlobLock&) = delete;

private:
    int fd_ = -1;
};

// Syncing the folder makes a rename inside it last through a crash; syncing the file alone covers
// its bytes, not its name.
void SyncFolder(const fs::path& folder) {
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        FailOnFile("put on the disk the folder", folder, errno);
    }
}

// A missing file counts as 0 bytes, which lets Receive treat a fresh download and a resumed one
// alike.
std::uint64_t SizeOf(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    return error ? 0 : size;
}

// Reads the file back from the disk, so bytes kept from an earlier download are covered as well as
// those that came in this run.
std::string HashOfFile(const fs::path& file, BlobHashKind kind, const std::atomic<bool>* cancel) {
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0) {
        FailOnFile("read", file, errno);
    }
    // The size is needed before the first byte, because git's blob hash starts with a header that
    // holds the length.
    BlobHasher hasher(kind, static_cast<std::uint64_t>(status.st_size));
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            FailOnFile("read", file, errno);
        }
        if (got == 0) {
            break;
        }
        hasher.Add(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        // Checked after each piece of at most 1 MiB, so that hashing several GB can still be
        // stopped.
        if (cancel != nullptr && cancel->load()) {
            throw DownloadCancelled();
        }
    }
    return hasher.HexDigest();
}

// snapshots/<commit>/<file> as a relative symlink to blobs/<blob>, put in place by a rename so
// that a reader sees the old link or the new one.
void LinkSnapshotFile(const fs::path& modelFolder, const std::string& commit,
                      const std::string& file, const std::string& blob) {
    const fs::path link = modelFolder / "snapshots" / commit / file;
    std::error_code error;
    fs::create_directories(link.parent_path(), error);
    if (error) {
        throw ModelError("Cannot make the folder " + link.parent_path().string() + ": " +
                         error.message());
    }
    // ../../blobs/<blob> from snapshots/<commit>/, one more ".." for each folder of the file.
    fs::path target = fs::path("..") / ".." / "blobs" / blob;
    const fs::path relative(file);
    // The first component is skipped, as it is the file itself or its top folder. "a/b.json" has
    // one more, so its target becomes ../../../blobs/<blob>.
    for (auto part = std::next(relative.begin()); part != relative.end(); ++part) {
        target = fs::path("..") / target;
    }
    // With no link there, read_symlink gives an empty path, which never equals the target, and the
    // code goes on to make one.
    if (fs::read_symlink(link, error) == target) {
        return;  // as it should be: a link rewritten would only change its time
    }
    // The process id keeps two processes from using one temporary name. A leftover under that name
    // is removed first, because create_symlink refuses a name that exists.
    const fs::path temporary = link.string() + ".link-" + std::to_string(::getpid());
    fs::remove(temporary, error);
    fs::create_symlink(target, temporary, error);
    if (!error) {
        fs::rename(temporary, link, error);
    }
    if (error) {
        fs::remove(temporary, error);
        throw ModelError("Cannot link " + link.string() + " to its blob: " + error.message());
    }
}

// The state of one download. Plan sets commit_, and Present, Fetch and WriteMainRef build on it,
// so Plan has to come first. The request is held by reference and must outlive the object.
class ModelDownload {
public:
    // ModelFolderName throws for anything that is not a hub name, so a bad name ends here, before
    // any request. The meter starts with a total of 0, since the sizes are not known yet.
    explicit ModelDownload(const HubDownloadRequest& request)
        : request_(request),
          transfer_(request.hub, request.cancel),
          modelFolder_(request.cache / ModelFolderName(request.name)),
          meter_(request.observer, 0) {}

    fs::path Run() {
        const std::string& name = request_.name;
        // Looked up before any network use, because both the offline case and an unreachable hub
        // fall back on it.
        const std::optional<fs::path> cached = FindCachedModel(name, request_.cache);
        if (request_.hub.offline) {
            if (cached) {
                meter_.Note("HF_HUB_OFFLINE is set: using the copy in " + cached->string());
                return *cached;
            }
            throw ModelError("HF_HUB_OFFLINE is set, so the language model " + Quoted(name) +
                             " cannot be downloaded, and the cache " + request_.cache.string() +
                             " holds no complete copy of it");
        }
        std::vector<PlannedFile> plan;
        // Only planning has this fallback. Once a plan exists, a connection lost for good in Fetch
        // reaches the caller, even when an older copy is cached.
        try {
            plan = Plan();
        } catch (const HubUnreachable& error) {
            if (!cached) {
                throw;
            }
            meter_.Note(std::string(error.what()) + "; using the copy in " + cached->string());
            return *cached;
        }
        std::uint64_t total = 0;
        // Points into plan, which must not grow or move until the last Fetch is done.
        std::vector<const PlannedFile*> toFetch;
        for (const PlannedFile& file : plan) {
            // Present also makes the snapshot link, so a file unchanged since an earlier commit
            // costs no download.
            if (Present(file)) {
                meter_.Note(file.name + ": already in the cache");
            } else {
                toFetch.push_back(&file);
                // A file of unknown size adds nothing, so the total can be lower than the bytes
                // that come in.
                total += file.size.value_or(0);
            }
        }
        // Replaces the first meter now that the total is known; it has to happen before the first
        // Fetch reports progress.
        meter_ = DownloadMeter(request_.observer, total);
        for (const PlannedFile* file : toFetch) {
            Fetch(*file);
        }
        WriteMainRef();
        const fs::path snapshot = modelFolder_ / "snapshots" / commit_;
        // Compares the pointer, not the contents: the check applies only when the request uses the
        // kModelFiles array itself. A request for other files need not make up a whole model.
        if (request_.files.data() == kModelFiles && !HoldsModelFiles(snapshot)) {
            throw ModelError("The language model " + Quoted(name) +
                             " has none of the tokenizer files Parafold reads (tokenizer.json, "
                             "vocab.txt, vocab.json, sentencepiece.bpe.model)");
        }
        return snapshot;
    }

private:
    // The name goes in unescaped, which works because the constructor has already refused names
    // with characters beyond letters, digits, '-', '_', '.' and the slash.
    std::string FileUrl(std::string_view revision, const std::string& file) const {
        return request_.hub.endpoint + "/" + request_.name + "/resolve/" + std::string(revision) +
               "/" + file;
    }

    // The commit main stands at, then each file's head at that commit, so that every file
    // comes from one version of the model even when main moves meanwhile.
    std::vector<PlannedFile> Plan() {
        const std::string mainUrl = FileUrl("main", "config.json");
        const HubReplyHead configHead = transfer_.Head(mainUrl);
        CheckModelReply(configHead, mainUrl);
        // The commit normally comes with the reply for config.json. If that reply names none, the
        // model's description is asked instead.
        commit_ = configHead.commit.empty() ? CommitFromDescription() : configHead.commit;
        if (!IsCommitName(commit_)) {
            throw ModelError("The hub names no usable commit for " + Quoted(request_.name) + " (" +
                             Quoted(commit_) + ")");
        }
        std::vector<PlannedFile> plan;
        for (const WantedModelFile& wanted : request_.files) {
            const std::string url = FileUrl(commit_, wanted.name);
            // The first reply is used again only when it named the commit itself. With a commit
            // from the description, main may have moved between the two requests, so config.json
            // is asked for anew at the pinned commit.
            const HubReplyHead head =
                wanted.name == std::string_view("config.json") && !configHead.commit.empty()
                    ? configHead
                    : transfer_.Head(url);
            // Only a 404 means that the model lacks the file. An optional file is then left out of
            // the plan; any other status that is not 200 goes to CheckModelReply and ends the
            // download.
            if (head.status == 404) {
                if (wanted.required) {
                    throw ModelError("The language model " + Quoted(request_.name) + " has no " +
                                     wanted.name + " on the hub" +
                                     (wanted.name == std::string_view("model.safetensors")
                                          ? " (Parafold reads weights in the safetensors format)"
                                          : ""));
                }
                continue;
            }
            CheckModelReply(head, url);
            PlannedFile file;
            file.name = wanted.name;
            file.size = head.size;
            file.cap = wanted.name == std::string_view("model.safetensors") ? kMaxWeightsBytes
                                                                            : kMaxTextFileBytes;
            // The etag becomes a file name under blobs, so it is kept only when it has the form of
            // a known hash. Otherwise it stays empty, and kind, which the call was given to fill,
            // is set back to GitSha1.
            if (BlobHashKindOf(head.etag, file.kind)) {
                file.etag = head.etag;
            } else {
                file.kind = BlobHashKind::GitSha1;
            }
            // Refuses an oversized file before any of its bytes are asked for. A size equal to the
            // cap still passes.
            if (file.size && *file.size > file.cap) {
                throw ModelError("The hub announces " + std::to_string(*file.size) + " bytes for " +
                                 file.name + " of " + Quoted(request_.name) +
                                 ", more than such a file may have");
            }
            plan.push_back(std::move(file));
        }
        return plan;
    }

    void CheckModelReply(const HubReplyHead& head, const std::string& url) const {
        if (head.status == 200) {
            return;
        }
        // These three statuses are reported alike, as a model not open to everyone. For a 404 this
        // concerns the first request only, because Plan handles later ones itself.
        if (head.status == 401 || head.status == 403 || head.status == 404) {
            throw ModelError("The Hugging Face hub at " + HostOf(url) + " has no model " +
                             Quoted(request_.name) + " open to everyone (HTTP " +
                             std::to_string(head.status) + " for " + url + ")");
        }
        throw ModelError("The hub at " + HostOf(url) + " answered HTTP " +
                         std::to_string(head.status) + " for " + url);
    }

    std::string CommitFromDescription() {
        const std::string url = request_.hub.endpoint + "/api/models/" + request_.name;
        HubReplyHead head;
        const std::string text = transfer_.GetText(url, kMaxDescriptionBytes, head);
        if (head.status != 200) {
            throw ModelError("The hub at " + HostOf(url) + " answered HTTP " +
                             std::to_string(head.status) + " for " + url);
        }
        // With exceptions turned off, text that is not JSON gives a discarded value. It is no
        // object, so it ends in the same error as a description without a commit.
        const auto description = nlohmann::json::parse(text, nullptr, false);
        if (description.is_object() && description.contains("sha") &&
            description["sha"].is_string()) {
            return description["sha"].get<std::string>();
        }
        throw ModelError("The hub's description of " + Quoted(request_.name) + " at " + url +
                         " names no commit");
    }

    // More than a test: when the blob is there it also creates or corrects the snapshot link. Run
    // calls it for the whole plan, and Fetch again once it holds the lock.
    bool Present(const PlannedFile& file) {
        const fs::path link = modelFolder_ / "snapshots" / commit_ / file.name;
        std::error_code error;
        if (file.etag.empty()) {
            // Without a hash to name it by, the snapshot's own link is all there is to go by.
            return fs::is_regular_file(link, error);
        }
        const fs::path blob = modelFolder_ / "blobs" / file.etag;
        // A blob of another size than announced counts as absent; Fetch then downloads it anew and
        // renames over it. Without an announced size, being there is enough.
        if (!fs::is_regular_file(blob, error) || (file.size && SizeOf(blob) != *file.size)) {
            return false;
        }
        LinkSnapshotFile(modelFolder_, commit_, file.name, file.etag);
        return true;
    }

    // Takes one file from the hub to its snapshot link. With an etag, the lock is held until this
    // returns, so a download waiting for it finds the finished blob and link.
    void Fetch(const PlannedFile& file) {
        const fs::path blobs = modelFolder_ / "blobs";
        std::error_code error;
        fs::create_directories(blobs, error);
        if (error) {
            throw ModelError("Cannot make the folder " + blobs.string() + ": " + error.message());
        }
        // Optional because a file without an etag has no name that others could share, and so
        // nothing to lock.
        std::optional<BlobLock> lock;
        fs::path incomplete;
        if (!file.etag.empty()) {
            lock.emplace(
                request_.cache / ".locks" / modelFolder_.filename() / (file.etag + ".lock"),
                request_.cancel);
            if (Present(file)) {  // another download finished it while this one waited
                meter_.Note(file.name + ": already in the cache");
                return;
            }
            incomplete = blobs / (file.etag + ".incomplete");
        } else {
            // Named by its bytes only once they are in, so nothing can be taken up again.
            incomplete = blobs / (RandomName() + ".incomplete");
        }
        meter_.StartFile(file.name);
        // A Cancel or a broken connection leaves the .incomplete where it is, as the hub's tools
        // do, so that the next download takes the file up from there with a Range request; it
        // is never in place, since only blobs/<etag> and the snapshot's links count. A file
        // that fails its hash is removed, for resuming it would only fail again.
        Receive(file, incomplete);
        // Computed even without an etag, since the blob is then named by this hash.
        const std::string hash = HashOfFile(incomplete, file.kind, request_.cancel);
        if (!file.etag.empty() && hash != file.etag) {
            fs::remove(incomplete, error);
            throw ModelError(file.name + " of " + Quoted(request_.name) + " from " +
                             HostOf(request_.hub.endpoint) +
                             " does not match its hash (the hub gave " + file.etag +
                             ", the bytes have " + hash + "); nothing of it was kept");
        }
        // From here on the file counts as downloaded. Receive has already synced the bytes, so the
        // final name never stands for data that was not yet on the disk.
        const fs::path blob = blobs / hash;
        fs::rename(incomplete, blob, error);
        if (error) {
            fs::remove(incomplete);
            throw ModelError("Cannot put " + blob.string() + " in place: " + error.message());
        }
        // The folder is synced before the link is made, so the link does not come to name a blob
        // whose rename could still be lost.
        SyncFolder(blobs);
        LinkSnapshotFile(modelFolder_, commit_, file.name, hash);
        meter_.EndFile();
    }

    // The bytes of the file into `incomplete`, from where an earlier download stopped, taking
    // a cut connection up again where it broke off.
    void Receive(const PlannedFile& file, const fs::path& incomplete) {
        // Opened without O_TRUNC, because the bytes of an earlier download are wanted. Truncate
        // then sets the length to keep.
        const FileDescriptor fd(::open(incomplete.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        if (fd.get() < 0) {
            FailOnFile("write", incomplete, errno);
        }
        std::uint64_t have = 0;
        if (!file.etag.empty()) {
            have = SizeOf(incomplete);
            // A part longer than the announced file cannot be its beginning, so it is dropped. A
            // part of exactly the full size is kept and goes straight on to the hash check.
            if (file.size && have > *file.size) {
                have = 0;
            }
        }
        Truncate(fd.get(), incomplete, have);
        // Tells the meter of the kept bytes separately, since they did not come over the network
        // this time.
        meter_.AddResumed(have);
        const std::string url = FileUrl(commit_, file.name);
        int fruitless = 0;
        bool restartedWhole = false;
        for (;;) {
            // Nothing is asked for when all bytes are there, as with a complete part or a file
            // announced as 0 bytes.
            if (file.size && have == *file.size) {
                break;
            }
            // Kept to tell after the request whether any progress was made.
            const std::uint64_t before = have;
            const BodyReceiver receiver{
                [&](const HubReplyHead& head) {
                    // Compares where the reply starts with where the file ends. With 500 bytes
                    // kept, a 206 from byte 500 is appended; a 200 starts at 0, so the 500 are
                    // taken back and the file is emptied. A start at any other byte is an error,
                    // as it would leave a gap or an overlap.
                    const std::uint64_t start =
                        head.status == 206 ? head.rangeStart.value_or(0) : 0;
                    if (start != have) {
                        if (start != 0) {
                            throw ModelError("The hub sent " + file.name + " from byte " +
                                             std::to_string(start) + ", not " +
                                             std::to_string(have));
                        }
                        meter_.TakeBack(have);  // the whole file anew
                        have = 0;
                        Truncate(fd.get(), incomplete, 0);
                    }
                },
                [&](std::string_view bytes) {
                    // Counted only after the write has succeeded, so that have stays the true
                    // length of the file and the next request begins at the right byte.
                    WriteAll(fd.get(), incomplete, bytes);
                    have += bytes.size();
                    meter_.Add(bytes.size());
                },
                [&] { meter_.Tick(); }};
            const std::uint64_t allowed = file.size.value_or(file.cap);
            HubReplyHead head;
            try {
                // std::min keeps the unsigned subtraction from wrapping round when the kept part
                // is already longer than the cap, which can happen if no size was announced.
                head = transfer_.Get(url, have, allowed - std::min(allowed, have), receiver);
            } catch (const HubUnreachable&) {
                // Any new byte sets the count back to 0. Three cut connections in a row that bring
                // nothing count 1, 2, 3, and the third is passed on. Without an etag the first cut
                // already is.
                fruitless = have > before ? 0 : fruitless + 1;
                if (fruitless >= kMaxFruitlessResumes || file.etag.empty()) {
                    throw;
                }
                meter_.Note(file.name + ": the connection broke off at byte " +
                            std::to_string(have) + "; taking it up again");
                continue;
            }
            // Can happen when no size was announced and the kept part is already the whole file:
            // the range then starts at its end. The flag allows one fresh start; a second 416
            // falls through to the error below.
            if (head.status == 416 && !restartedWhole) {
                // The part kept from before does not fit the file on the hub: start afresh.
                restartedWhole = true;
                meter_.TakeBack(have);
                have = 0;
                Truncate(fd.get(), incomplete, 0);
                continue;
            }
            if (head.status != 200 && head.status != 206) {
                throw ModelError("The hub at " + HostOf(url) + " answered HTTP " +
                                 std::to_string(head.status) + " for " + url);
            }
            // With no size to compare against, a reply that ended normally is taken as complete.
            if (!file.size || have == *file.size) {
                break;
            }
            // A reply that ended early without an error: take it up again as a cut one.
            fruitless = have > before ? 0 : fruitless + 1;
            if (fruitless >= kMaxFruitlessResumes) {
                throw ModelError("The hub sent " + std::to_string(have) + " of the " +
                                 std::to_string(*file.size) + " bytes of " + file.name);
            }
        }
        // Must come before Fetch renames the file, or a crash could leave the final name on bytes
        // that were never stored.
        if (::fsync(fd.get()) != 0) {
            FailOnFile("put on the disk", incomplete, errno);
        }
    }

    // ftruncate does not move the write position, so lseek must follow. Without it, resuming at
    // byte 500 would write over the start of the file, and emptying it would leave a gap of zeros.
    static void Truncate(int fd, const fs::path& path, std::uint64_t size) {
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0 ||
            ::lseek(fd, static_cast<off_t>(size), SEEK_SET) < 0) {
            FailOnFile("write", path, errno);
        }
    }

    static void WriteAll(int fd, const fs::path& path, std::string_view bytes) {
        // write may take fewer bytes than it is given, so the rest is offered again until none is
        // left. A signal before the first byte is simply a retry.
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                // A write of 0 bytes sets no errno, so it is reported as a full disk instead of
                // with a stale reason.
                FailOnFile("write", path, written < 0 ? errno : ENOSPC);
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // Names a partial file that has no etag to go by. Such a file is used without a lock, so the
    // name itself has to keep two downloads apart.
    static std::string RandomName() {
        std::random_device device;
        std::string name = "download-";
        for (int i = 0; i < 4; ++i) {
            name += std::to_string(device());
        }
        return name;
    }

    // Runs after each planned file is in place, so a download that broke off leaves refs/main at
    // the commit it named before. FindCachedModel looks at this ref first.
    void WriteMainRef() {
        const fs::path refs = modelFolder_ / "refs";
        std::error_code error;
        fs::create_directories(refs, error);
        AtomicFileWriter writer(refs / "main");
        writer.Write(commit_);
        writer.Close();
        writer.Commit();
    }

    // The members are built in this order, whatever order the constructor lists them in.
    const HubDownloadRequest& request_;
    HubTransfer transfer_;
    fs::path modelFolder_;
    DownloadMeter meter_;
    std::string commit_;
};

}  // namespace

// The ModelDownload is a temporary that lives until Run has returned, so the reference it keeps to
// the request stays valid throughout.
fs::path DownloadModel(const HubDownloadRequest& request) {
    return ModelDownload(request).Run();
}

}  // namespace pf
