/*
 * Runs an HTTP server on a background thread and answers from a map of files that the test fills
 * in. A file request is recorded, looked up and given its headers by Describe, then either
 * redirected to /cdn/ or streamed by Serve, which plays the cuts and holds. The test changes the
 * map while the server's threads read it, so the map, the request log and the release flag are
 * used under Impl's mutex. A file has to be added before a failure can be set on it.
 */
#include "FakeHub.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace pf::test {

namespace {

std::string Hex(const unsigned char* digest, unsigned int length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // The high four bits come first: 0xe6 gives 'e', then '6'.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0f];
    }
    return hex;
}

std::string Digest(const EVP_MD* md, const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest sets the length, 20 bytes for SHA-1 and 32 for SHA-256, hence 40 or 64 hex
    // digits.
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, md, nullptr);
    return Hex(digest, length);
}

struct ServedFile {
    std::string bytes;
    EtagStyle style = EtagStyle::Git;
    int cutsLeft = 0;
    std::size_t cutAt = 0;
    std::optional<std::size_t> holdAt;
    std::optional<std::uint64_t> announcedSize;
};

}  // namespace

struct FakeHub::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string commit;
    mutable std::mutex mutex;
    std::condition_variable released;
    bool isReleased = false;
    std::map<std::string, ServedFile> files;  // "ORG/NAME/FILE"
    std::vector<FakeHubRequest> requests;
    std::optional<std::string> lfsRedirect;
    bool sendCommit = true;

    std::string Etag(const ServedFile& file) const {
        switch (file.style) {
            case EtagStyle::Lfs:
                return Sha256(file.bytes);
            case EtagStyle::Git:
                return GitSha1(file.bytes);
            case EtagStyle::Wrong:
                // Still a well-formed SHA-256, so a client can find the mismatch only by hashing
                // the bytes it received.
                return Sha256(file.bytes + "not these bytes");
            case EtagStyle::None:
                return {};
        }
        return {};
    }

    void Record(const httplib::Request& request) {
        std::lock_guard lock(mutex);
        requests.push_back({request.method, request.path, request.get_header_value("Range")});
    }

    // The bytes of a file, cut or held as the test asked.
    // The handler of GET answers HEAD too, which sends no bytes and so cuts none.
    void Serve(const httplib::Request& request, const std::string& key,
               httplib::Response& response) {
        std::unique_lock lock(mutex);
        ServedFile& file = files.at(key);
        // Copied because the provider below runs after this method has returned, when AddFile may
        // already have replaced the stored bytes.
        const std::string bytes = file.bytes;
        std::size_t stopAt = bytes.size();
        bool cut = false;
        if (file.cutsLeft > 0 && request.method != "HEAD") {
            // Counts down in the stored entry, so it lasts across requests: with two cuts set, the
            // third GET gets the whole file.
            --file.cutsLeft;
            stopAt = file.cutAt;
            cut = true;
        }
        const std::optional<std::size_t> holdAt = file.holdAt;
        lock.unlock();
        // httplib answers a Range request from this provider itself (206, Content-Range).
        response.set_content_provider(
            bytes.size(), "application/octet-stream",
            [this, bytes, stopAt, cut, holdAt](std::size_t offset, std::size_t length,
                                               httplib::DataSink& sink) {
                std::size_t end = offset + length;
                if (cut || holdAt) {
                    // Offsets count from the start of the file, for a Range request too. With a
                    // cut at 40 of 100 bytes, a plain GET gets bytes 0 to 39 and one resuming at
                    // 40 gets none. A cut takes precedence over a hold.
                    end = std::min(end, cut ? stopAt : *holdAt);
                }
                // A range starting past the stop has `end` below `offset`, and the unsigned
                // subtraction would wrap to a huge length.
                if (end > offset) {
                    sink.write(bytes.data() + offset, end - offset);
                }
                if (holdAt && !cut) {
                    std::unique_lock wait(mutex);
                    // Waiting gives up the mutex, so other requests and Release() can go on. The
                    // flag is never reset: once released, later replies stop at the same byte but
                    // do not wait.
                    released.wait(wait, [this] { return isReleased; });
                    // Even after the release the rest is not sent; the reply ends short.
                    return false;
                }
                if (cut) {
                    return false;  // closes the connection part way
                }
                return true;
            });
    }

    void Describe(const ServedFile& file, httplib::Response& response) {
        const std::string etag = Etag(file);
        if (!etag.empty()) {
            response.set_header("ETag", "\"" + etag + "\"");
        }
        if (sendCommit) {
            response.set_header("X-Repo-Commit", commit);
        }
        if (file.announcedSize) {
            response.set_header("X-Linked-Size", std::to_string(*file.announcedSize));
        }
    }
};

FakeHub::FakeHub(std::string commit) : impl_(std::make_unique<Impl>()) {
    impl_->commit = std::move(commit);
    auto& server = impl_->server;
    server.set_keep_alive_timeout(1);
    // The first group takes in the slash of ORG/NAME and the last may hold slashes too:
    // /org/name/resolve/main/sub/a.json becomes the key "org/name/sub/a.json".
    server.Get(R"(/(.+)/resolve/([^/]+)/(.+))", [this](const httplib::Request& request,
                                                       httplib::Response& response) {
        impl_->Record(request);
        const std::string model = request.matches[1];
        const std::string revision = request.matches[2];
        const std::string key = model + "/" + std::string(request.matches[3]);
        ServedFile file;
        {
            std::lock_guard lock(impl_->mutex);
            const auto found = impl_->files.find(key);
            if (found == impl_->files.end() || (revision != "main" && revision != impl_->commit)) {
                response.status = 404;
                return;
            }
            // A copy, so the headers can be built without the lock. Serve looks the entry up
            // again, since it has to count down the stored cuts.
            file = found->second;
        }
        impl_->Describe(file, response);
        // This returns before Serve, so a redirect does not use up a cut; the GET of /cdn/ that
        // follows it does.
        if (file.style == EtagStyle::Lfs && impl_->lfsRedirect) {
            response.set_header("X-Linked-Etag", "\"" + impl_->Etag(file) + "\"");
            // Describe has already sent an announced size, and set_header would add a second
            // header beside it.
            if (!file.announcedSize) {
                response.set_header("X-Linked-Size", std::to_string(file.bytes.size()));
            }
            const std::string base = impl_->lfsRedirect->empty() ? Endpoint() : *impl_->lfsRedirect;
            response.set_redirect(base + "/cdn/" + key, 302);
            return;
        }
        impl_->Serve(request, key, response);
    });
    server.Get(R"(/cdn/(.+))",
               [this](const httplib::Request& request, httplib::Response& response) {
                   impl_->Record(request);
                   const std::string key = request.matches[1];
                   {
                       std::lock_guard lock(impl_->mutex);
                       if (impl_->files.count(key) == 0) {
                           response.status = 404;
                           return;
                       }
                   }
                   // The storage's ETag is not a hash of the file, so after a redirect the hash is
                   // found only in the X-Linked-Etag of the first reply.
                   response.set_header("ETag", "\"storage-etag\"");
                   impl_->Serve(request, key, response);
               });
    server.Get(R"(/api/models/(.+))", [this](const httplib::Request& request,
                                             httplib::Response& response) {
        impl_->Record(request);
        response.set_content("{\"id\": \"" + std::string(request.matches[1]) + "\", \"sha\": \"" +
                                 impl_->commit + "\", \"siblings\": []}",
                             "application/json");
    });
    // Binding happens before the thread starts: the system picks a free port, Endpoint() can name
    // it, and a failure throws while there is no thread to join.
    impl_->port = server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) {
        throw std::runtime_error("the fake hub could not bind to 127.0.0.1");
    }
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // The constructor returns only once the server is running, so a test can send its first
    // request at once.
    while (!impl_->server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FakeHub::~FakeHub() {
    // Must come first: a handler still waiting in a held download would keep the server from
    // finishing, and join() would never return.
    Release();
    impl_->server.stop();
    impl_->thread.join();
}

std::string FakeHub::Endpoint() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

const std::string& FakeHub::commit() const {
    return impl_->commit;
}

void FakeHub::AddFile(const std::string& model, const std::string& file, std::string bytes,
                      EtagStyle style) {
    std::lock_guard lock(impl_->mutex);
    // Adding a file again replaces its bytes and style but keeps the cuts, hold and announced size
    // set earlier.
    ServedFile& served = impl_->files[model + "/" + file];
    served.bytes = std::move(bytes);
    served.style = style;
}

void FakeHub::CutDownloads(const std::string& model, const std::string& file, int times,
                           std::size_t atByte) {
    std::lock_guard lock(impl_->mutex);
    // at() throws std::out_of_range for a file that was not added. The count set here replaces
    // what was left of an earlier one.
    ServedFile& served = impl_->files.at(model + "/" + file);
    served.cutsLeft = times;
    served.cutAt = atByte;
}

void FakeHub::HoldDownloads(const std::string& model, const std::string& file, std::size_t atByte) {
    std::lock_guard lock(impl_->mutex);
    impl_->files.at(model + "/" + file).holdAt = atByte;
}

void FakeHub::Release() {
    {
        std::lock_guard lock(impl_->mutex);
        // Set under the mutex, so a waiter that has just checked the flag cannot miss the
        // notification.
        impl_->isReleased = true;
    }
    impl_->released.notify_all();
}

void FakeHub::AnnounceSize(const std::string& model, const std::string& file, std::uint64_t size) {
    std::lock_guard lock(impl_->mutex);
    impl_->files.at(model + "/" + file).announcedSize = size;
}

void FakeHub::RedirectLfs(std::optional<std::string> location) {
    std::lock_guard lock(impl_->mutex);
    impl_->lfsRedirect = std::move(location);
}

void FakeHub::SendCommitHeader(bool send) {
    std::lock_guard lock(impl_->mutex);
    impl_->sendCommit = send;
}

std::vector<FakeHubRequest> FakeHub::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

std::vector<FakeHubRequest> FakeHub::Gets() const {
    std::vector<FakeHubRequest> gets;
    for (const FakeHubRequest& request : Requests()) {
        // Requests are recorded before the lookup, so those answered with 404 count too, and a
        // followed redirect within this hub gives two entries.
        if (request.method == "GET" && request.path.find("/api/") != 0) {
            gets.push_back(request);
        }
    }
    return gets;
}

std::string FakeHub::Sha256(const std::string& bytes) {
    return Digest(EVP_sha256(), bytes);
}

std::string FakeHub::GitSha1(const std::string& bytes) {
    // "hello\n" is hashed as "blob 6", a zero byte, then the six bytes. The zero is appended as a
    // one-character string because a "\0" literal would be read as empty.
    return Digest(EVP_sha1(),
                  "blob " + std::to_string(bytes.size()) + std::string(1, '\0') + bytes);
}

}  // namespace pf::test
