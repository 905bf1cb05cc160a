#include "services/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

namespace pf {

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kMaxRedirects = 15;

// Global initialisation has to come before other libcurl use; call_once runs it once however many
// clients are created.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string DescribeSize(std::size_t bytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    if (bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

std::string TooLargeMessage(std::size_t limit) {
    return "the reply of the server is larger than " + DescribeSize(limit);
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The origin of an absolute http or https address: "scheme://host:port", in lower case and with
// the scheme's port written out; empty when the address does not parse.
std::string OriginOf(const std::string& url) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) {
        return {};
    }
    std::string origin;
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        origin = std::string(scheme) + "://" + host + ":" + port;
        std::transform(origin.begin(), origin.end(), origin.begin(), [](unsigned char c) {
            return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        });
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(parsed);
    return origin;
}

// 60000 ms reads "60 seconds", while 1500 ms stays "1500 milliseconds" so that no fraction is
// lost.
std::string DescribeTime(std::chrono::milliseconds time) {
    if (time.count() % 1000 == 0) {
        return std::to_string(time.count() / 1000) + " seconds";
    }
    return std::to_string(time.count()) + " milliseconds";
}

// One request in flight. It lives on the stack of the call that waits for it, which drives it
// through a multi handle of its own: another thread wakes that wait to cancel it.
struct Transfer {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    const HttpClient::BodySink* sink = nullptr;
    std::string body;
    // The body may hold at most this many bytes; the transfer stops at the first byte beyond.
    std::size_t maxBody = HttpClient::kDefaultMaxReplyBytes;
    std::size_t bodyBytes = 0;
    bool tooLarge = false;
    bool done = false;
    std::atomic<bool> cancelled{false};
    bool timedOut = false;
    // The bytes received so far (headers and body) and when that count last grew.
    curl_off_t received = 0;
    Clock::time_point lastReceived = Clock::now();
    bool sinkFailed = false;
    std::string sinkError;
    CURLcode code = CURLE_OK;
    // libcurl writes here through a bare pointer. It starts empty so that Run can tell whether a
    // message was written.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer() : easy(curl_easy_init()), multi(curl_multi_init()) {}
    ~Transfer() {
        if (multi != nullptr) {
            curl_multi_cleanup(multi);
        }
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        curl_mime_free(mime);
        curl_slist_free_all(headers);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
};

// Runs inside libcurl: no exception may leave it.
size_t ReceiveBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (length > transfer->maxBody - transfer->bodyBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->bodyBytes += length;
    if (transfer->sink == nullptr) {
        try {
            transfer->body.append(data, length);
            return length;
        } catch (const std::exception& error) {
            transfer->sinkError = error.what();
        }
        transfer->sinkFailed = true;
        return 0;
    }
    try {
        if ((*transfer->sink)(std::string_view(data, length))) {
            return length;
        }
        transfer->sinkError = "the received data could not be stored";
    } catch (const std::exception& error) {
        transfer->sinkError = error.what();
    } catch (...) {
        transfer->sinkError = "the received data could not be stored";
    }
    transfer->sinkFailed = true;
    return 0;
}

}  // namespace

struct HttpClient::Impl {
    CURLSH* share = nullptr;
    // The share handle's locks, one per kind of data it shares (only cookies here).
    std::array<std::mutex, CURL_LOCK_DATA_LAST> shareLocks;
    mutable std::mutex mutex;  // guards active and closed
    std::mutex reportMutex;    // one activity report at a time
    std::vector<Transfer*> active;
    bool closed = false;
    std::chrono::milliseconds readTimeout = kDefaultReadTimeout;
    std::size_t maxReplyBytes = kDefaultMaxReplyBytes;
    std::function<void(int)> activityChanged;

    static void LockShare(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<Impl*>(user)->shareLocks[static_cast<std::size_t>(data)].lock();
    }
    static void UnlockShare(CURL*, curl_lock_data data, void* user) {
        static_cast<Impl*>(user)->shareLocks[static_cast<std::size_t>(data)].unlock();
    }

    Impl() {
        InitCurlOnce();
        share = curl_share_init();
        // Every transfer of this client sees the same cookie store, also when two of them
        // run at once on different threads.
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Impl::LockShare);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Impl::UnlockShare);
        curl_share_setopt(share, CURLSHOPT_USERDATA, static_cast<void*>(this));
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    ~Impl() { curl_share_cleanup(share); }

    // followRedirects: libcurl follows them itself (GET); otherwise a redirect is the reply, and
    // the caller decides (POST).
    bool Configure(Transfer& transfer, const std::string& url, bool followRedirects) const {
        CURL* easy = transfer.easy;
        if (easy == nullptr || transfer.multi == nullptr || share == nullptr) {
            return false;
        }
        transfer.headers =
            curl_slist_append(transfer.headers, (std::string("Accept: ") + kAccept).c_str());
        // No "Expect: 100-continue" round trip before a larger body.
        transfer.headers = curl_slist_append(transfer.headers, "Expect:");
        if (transfer.headers == nullptr) {
            return false;
        }
        bool ok = true;
        auto set = [&](CURLoption option, auto value) {
            ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
        };
        set(CURLOPT_URL, url.c_str());
        set(CURLOPT_PRIVATE, static_cast<void*>(&transfer));
        set(CURLOPT_ERRORBUFFER, transfer.errorBuffer);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_USERAGENT, kUserAgent);
        set(CURLOPT_HTTPHEADER, transfer.headers);
        set(CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
        set(CURLOPT_MAXREDIRS, kMaxRedirects);
        // Neither the address nor a redirect may lead to a local file or another scheme.
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // An empty cookie file turns on the in-memory cookie engine without reading a file.
        set(CURLOPT_COOKIEFILE, "");
        set(CURLOPT_SHARE, share);
        set(CURLOPT_PROXY, "");
        set(CURLOPT_NOPROXY, "*");
        set(CURLOPT_FAILONERROR, 1L);
        // Every request has a connection of its own, closed after it: a kept connection that the
        // server drops just as it is reused would fail the request.
        set(CURLOPT_FRESH_CONNECT, 1L);
        set(CURLOPT_FORBID_REUSE, 1L);
        // A length announced beyond the limit fails before a byte of the body is taken.
        transfer.maxBody = maxReplyBytes;
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxReplyBytes));
        set(CURLOPT_WRITEFUNCTION, &ReceiveBody);
        set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
        return ok;
    }

    // Marks the transfer finished when its multi handle says so.
    static void CollectFinished(Transfer& transfer) {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(transfer.multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                transfer.done = true;
                transfer.code = message->data.result;
            }
        }
    }

    // How long the transfer may still wait for its next byte; zero once it has waited too long.
    // While it connects, libcurl's connection time-out applies instead.
    std::chrono::milliseconds ReadTimeLeft(Transfer& transfer) const {
        const auto now = Clock::now();
        curl_off_t body = 0;
        long headers = 0;
        curl_off_t connected = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_SIZE_DOWNLOAD_T, &body);
        curl_easy_getinfo(transfer.easy, CURLINFO_HEADER_SIZE, &headers);
        curl_easy_getinfo(transfer.easy, CURLINFO_CONNECT_TIME_T, &connected);
        const curl_off_t received = body + headers;
        if (received != transfer.received || connected == 0) {
            transfer.received = received;
            transfer.lastReceived = now;
        }
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - transfer.lastReceived);
        return std::max(readTimeout - waited, std::chrono::milliseconds(0));
    }

    // Adds the transfer to the waiting ones; false when the client is closed.
    bool Enter(Transfer& transfer) {
        {
            const std::lock_guard lock(mutex);
            if (closed) {
                return false;
            }
            active.push_back(&transfer);
        }
        ReportActivity();
        return true;
    }

    void Leave(Transfer& transfer) {
        {
            const std::lock_guard lock(mutex);
            active.erase(std::remove(active.begin(), active.end(), &transfer), active.end());
        }
        ReportActivity();
    }

    // Tells the count as it stands when told: reports come one at a time, so the last one
    // always gives the count after the last change.
    void ReportActivity() {
        if (!activityChanged) {
            return;
        }
        const std::lock_guard report(reportMutex);
        int waiting = 0;
        {
            const std::lock_guard lock(mutex);
            waiting = static_cast<int>(active.size());
        }
        activityChanged(waiting);
    }

    static bool CancelRequested(const Transfer& transfer, const HttpCancelFlag* cancel) {
        return transfer.cancelled || (cancel != nullptr && cancel->requested());
    }

    // Drives the transfer until it ends, waiting on its sockets in between.
    void Wait(Transfer& transfer, const HttpCancelFlag* cancel) {
        for (;;) {
            int running = 0;
            curl_multi_perform(transfer.multi, &running);
            CollectFinished(transfer);
            if (transfer.done || CancelRequested(transfer, cancel)) {
                return;
            }
            const std::chrono::milliseconds left = ReadTimeLeft(transfer);
            if (left.count() == 0) {
                transfer.timedOut = true;
                return;
            }
            // Until a socket has news, libcurl's own timer is due, the read time runs out or
            // a cancel wakes the wait.
            curl_multi_poll(transfer.multi, nullptr, 0, static_cast<int>(left.count()), nullptr);
        }
    }

    HttpResult Run(Transfer& transfer, const HttpCancelFlag* cancel) {
        HttpResult result;
        if (cancel != nullptr && cancel->requested()) {
            result.outcome = HttpResult::Outcome::Cancelled;
            return result;
        }
        if (curl_multi_add_handle(transfer.multi, transfer.easy) != CURLM_OK) {
            result.error = "the request could not be started";
            return result;
        }
        if (!Enter(transfer)) {
            curl_multi_remove_handle(transfer.multi, transfer.easy);
            result.outcome = HttpResult::Outcome::Cancelled;
            return result;
        }
        if (cancel != nullptr) {
            const std::lock_guard lock(cancel->mutex_);
            cancel->wake_ = [multi = transfer.multi] { curl_multi_wakeup(multi); };
        }
        struct Detach {
            Impl& impl;
            Transfer& transfer;
            const HttpCancelFlag* cancel;
            ~Detach() {
                if (cancel != nullptr) {
                    const std::lock_guard lock(cancel->mutex_);
                    cancel->wake_ = nullptr;
                }
                impl.Leave(transfer);
                curl_multi_remove_handle(transfer.multi, transfer.easy);
            }
        } detach{*this, transfer, cancel};

        Wait(transfer, cancel);

        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        result.status = status;
        if (CancelRequested(transfer, cancel)) {
            result.outcome = HttpResult::Outcome::Cancelled;
        } else if (!transfer.done && transfer.timedOut) {
            result.error = "no data arrived from the server for " + DescribeTime(readTimeout);
        } else if (!transfer.done) {
            result.outcome = HttpResult::Outcome::Cancelled;
        } else if (transfer.tooLarge || transfer.code == CURLE_FILESIZE_EXCEEDED) {
            result.error = TooLargeMessage(transfer.maxBody);
        } else if (transfer.sinkFailed) {
            result.error = transfer.sinkError;
        } else if (transfer.code != CURLE_OK) {
            result.error = transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer
                                                           : curl_easy_strerror(transfer.code);
        } else {
            result.outcome = HttpResult::Outcome::Ok;
            result.body = std::move(transfer.body);
        }
        return result;
    }
};

void HttpCancelFlag::Request() {
    requested_ = true;
    const std::lock_guard lock(mutex_);
    if (wake_) {
        wake_();
    }
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

HttpResult HttpClient::PostMultipart(const std::string& url, const std::vector<FormField>& fields,
                                     const HttpCancelFlag* cancel) {
    // Redirects are followed here, not by libcurl: it would turn a POST answered with 301, 302
    // or 303 into a GET without the form, and send the whole form on to any other host.
    const std::string origin = OriginOf(url);
    std::string target = url;
    for (long hops = 0;; ++hops) {
        std::string redirect;
        HttpResult result = PostOnce(target, fields, cancel, redirect);
        if (!result.ok() || !IsRedirect(result.status)) {
            return result;
        }
        HttpResult failed;
        failed.status = result.status;
        if (redirect.empty()) {
            failed.error = "the server redirected the request without saying where to";
            return failed;
        }
        if (origin.empty() || OriginOf(redirect) != origin) {
            failed.error = "the server redirected the request to another site (" + redirect +
                           "); the form is sent only to the address it was made for";
            return failed;
        }
        if (hops == kMaxRedirects) {
            failed.error = "the server redirected the request more than " +
                           std::to_string(kMaxRedirects) + " times";
            return failed;
        }
        target = std::move(redirect);
    }
}

HttpResult HttpClient::PostOnce(const std::string& url, const std::vector<FormField>& fields,
                                const HttpCancelFlag* cancel, std::string& redirect) {
    Transfer transfer;
    HttpResult failed;
    if (!impl_->Configure(transfer, url, false)) {
        failed.error = "the request could not be prepared for " + url;
        return failed;
    }
    transfer.mime = curl_mime_init(transfer.easy);
    if (transfer.mime == nullptr) {
        failed.error = "the form could not be built";
        return failed;
    }
    for (const auto& field : fields) {
        curl_mimepart* part = curl_mime_addpart(transfer.mime);
        if (part == nullptr || curl_mime_name(part, field.name.c_str()) != CURLE_OK ||
            curl_mime_data(part, field.value.data(), field.value.size()) != CURLE_OK) {
            failed.error = "the form could not be built";
            return failed;
        }
    }
    if (curl_easy_setopt(transfer.easy, CURLOPT_MIMEPOST, transfer.mime) != CURLE_OK ||
        curl_easy_setopt(transfer.easy, CURLOPT_HTTP_VERSION,
                         static_cast<long>(CURL_HTTP_VERSION_1_0)) != CURLE_OK) {
        failed.error = "the request could not be prepared for " + url;
        return failed;
    }
    HttpResult result = impl_->Run(transfer, cancel);
    char* location = nullptr;
    if (result.ok() && IsRedirect(result.status) &&
        curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
        location != nullptr) {
        redirect = location;
    }
    return result;
}

HttpResult HttpClient::Get(const std::string& url, const BodySink& sink,
                           const HttpCancelFlag* cancel) {
    Transfer transfer;
    transfer.sink = &sink;
    HttpResult failed;
    if (!impl_->Configure(transfer, url, true) ||
        curl_easy_setopt(transfer.easy, CURLOPT_HTTPGET, 1L) != CURLE_OK ||
        curl_easy_setopt(transfer.easy, CURLOPT_HTTP_VERSION,
                         static_cast<long>(CURL_HTTP_VERSION_1_1)) != CURLE_OK) {
        failed.error = "the request could not be prepared for " + url;
        return failed;
    }
    return impl_->Run(transfer, cancel);
}

void HttpClient::SetReadTimeout(std::chrono::milliseconds timeout) {
    // Read at every check, so the new limit also applies to requests already waiting.
    impl_->readTimeout = timeout;
}

void HttpClient::SetMaxReplyBytes(std::size_t bytes) {
    impl_->maxReplyBytes = bytes;
}

std::size_t HttpClient::maxReplyBytes() const {
    return impl_->maxReplyBytes;
}

void HttpClient::SetActivityCallback(std::function<void(int waiting)> changed) {
    impl_->activityChanged = std::move(changed);
}

void HttpClient::Cancel() {
    const std::lock_guard lock(impl_->mutex);
    for (Transfer* transfer : impl_->active) {
        transfer->cancelled = true;
        curl_multi_wakeup(transfer->multi);
    }
}

void HttpClient::Close() {
    {
        const std::lock_guard lock(impl_->mutex);
        impl_->closed = true;
    }
    Cancel();
}

bool HttpClient::closed() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->closed;
}

int HttpClient::activeRequests() const {
    const std::lock_guard lock(impl_->mutex);
    return static_cast<int>(impl_->active.size());
}

}  // namespace pf
