/*
 * Runs blocking HTTP requests on one libcurl multi handle while a callback keeps the user
 * interface alive. PostMultipart and Get each prepare a Transfer on their own stack and pass it to
 * Run, which repeats a non-blocking step, a short poll and the callback until that transfer ends.
 * The callback may start another request, so Run can nest: the inner loop steps all active
 * transfers and records their results in the Transfer objects, where the outer loops find them
 * later. Cancel and the read time-out merely set flags that the waiting Run acts on. The shared
 * state has no locks and relies on a single thread.
 */
#include "services/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <string>

namespace pf {

namespace {

using Clock = std::chrono::steady_clock;

// The wait is cut into short polls so that the user interface is serviced well within 20 ms.
constexpr int kPollMilliseconds = 10;
// Checked after each poll. If a poll ends at 9 ms the callback has to wait for the next one, so
// the gap can reach about 19 ms plus the time spent in libcurl.
constexpr auto kServiceInterval = std::chrono::milliseconds(10);
constexpr long kMaxRedirects = 15;

// Global initialisation has to come before other libcurl use; call_once runs it once however many
// clients are created.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// 60000 ms reads "60 seconds", while 1500 ms stays "1500 milliseconds" so that no fraction is
// lost.
std::string DescribeTime(std::chrono::milliseconds time) {
    if (time.count() % 1000 == 0) {
        return std::to_string(time.count() / 1000) + " seconds";
    }
    return std::to_string(time.count()) + " milliseconds";
}

// One request in flight. It lives on the stack of the call that waits for it.
struct Transfer {
    // The easy handle, the form and the header list are owned here and released by the destructor,
    // so callers can return early at any point.
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    // Not owned: the caller's sink, which must last until Run returns. Null means that the reply
    // is collected in body.
    const HttpClient::BodySink* sink = nullptr;
    std::string body;
    // These flags are how other calls reach the waiting Run: CollectFinished sets done, Cancel
    // sets cancelled and CheckReadTimeouts sets timedOut.
    bool done = false;
    bool cancelled = false;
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

    Transfer() : easy(curl_easy_init()) {}
    // The easy handle goes first because it still refers to the form and the headers. Both of the
    // other calls accept null.
    ~Transfer() {
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        curl_mime_free(mime);
        curl_slist_free_all(headers);
    }
    // The address of a Transfer is held by libcurl and by Impl::active, so it must not be copied
    // or moved.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
};

// Runs inside libcurl: no exception may leave it.
size_t ReceiveBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (transfer->sink == nullptr) {
        try {
            // libcurl may deliver the reply in many pieces, so each one is appended.
            transfer->body.append(data, length);
            return length;
        } catch (const std::exception& error) {
            transfer->sinkError = error.what();
        }
        transfer->sinkFailed = true;
        return 0;
    }
    try {
        // The view covers libcurl's own buffer and is valid only during this call; a sink that
        // needs the bytes later must copy them.
        if ((*transfer->sink)(std::string_view(data, length))) {
            return length;
        }
        transfer->sinkError = "the received data could not be stored";
    } catch (const std::exception& error) {
        transfer->sinkError = error.what();
    } catch (...) {
        transfer->sinkError = "the received data could not be stored";
    }
    // Returning fewer bytes than were delivered makes libcurl end the transfer with a write error.
    // sinkFailed lets Run report sinkError instead of libcurl's general message.
    transfer->sinkFailed = true;
    return 0;
}

}  // namespace

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    CURLSH* share = nullptr;
    ServiceCallback service;
    // Points to Transfers on the stacks of the Run calls that wait for them; each Run removes its
    // own before it returns.
    std::vector<Transfer*> active;
    bool closed = false;
    // True just while curl_multi_perform runs, which must not be entered again from its own
    // callbacks.
    bool performing = false;
    std::chrono::milliseconds readTimeout = kDefaultReadTimeout;

    Impl() {
        InitCurlOnce();
        multi = curl_multi_init();
        share = curl_share_init();
        // Every transfer of this client sees the same cookie store, also when two of them
        // run at once. Everything happens on one thread, so no locking is needed.
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    // libcurl refuses to clean up a share that an easy handle still uses, so every Transfer must
    // be gone by now.
    ~Impl() {
        curl_multi_cleanup(multi);
        curl_share_cleanup(share);
    }

    // Applies the settings common to GET and POST. After a false return the transfer must not be
    // run; its destructor frees whatever was already set up.
    bool Configure(Transfer& transfer, const std::string& url) const {
        CURL* easy = transfer.easy;
        if (easy == nullptr || multi == nullptr || share == nullptr) {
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
        // After the first failure the remaining options are skipped and ok stays false.
        // curl_easy_setopt is variadic, so every value needs the exact type it expects, hence the
        // 1L and the casts. libcurl copies the URL but not the header list or the error buffer,
        // which therefore live in the Transfer.
        auto set = [&](CURLoption option, auto value) {
            ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
        };
        set(CURLOPT_URL, url.c_str());
        set(CURLOPT_PRIVATE, static_cast<void*>(&transfer));
        set(CURLOPT_ERRORBUFFER, transfer.errorBuffer);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_USERAGENT, kUserAgent);
        set(CURLOPT_HTTPHEADER, transfer.headers);
        set(CURLOPT_FOLLOWLOCATION, 1L);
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
        set(CURLOPT_WRITEFUNCTION, &ReceiveBody);
        set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
        return ok;
    }

    // Marks every finished transfer, whichever call is waiting for it.
    void CollectFinished() {
        int queued = 0;
        // Each message is delivered once, and a nested Run may read the one meant for an outer
        // request. It must therefore be stored in its own Transfer, found through CURLOPT_PRIVATE.
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            void* user = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &user);
            auto* transfer = static_cast<Transfer*>(user);
            if (transfer != nullptr) {
                transfer->done = true;
                transfer->code = message->data.result;
            }
        }
    }

    // Fails every connected transfer that has received nothing for the read time-out. While
    // it connects, libcurl's connection time-out applies instead.
    void CheckReadTimeouts() {
        const auto now = Clock::now();
        for (Transfer* transfer : active) {
            if (transfer->done || transfer->timedOut) {
                continue;
            }
            curl_off_t body = 0;
            long headers = 0;
            curl_off_t connected = 0;
            curl_easy_getinfo(transfer->easy, CURLINFO_SIZE_DOWNLOAD_T, &body);
            curl_easy_getinfo(transfer->easy, CURLINFO_HEADER_SIZE, &headers);
            curl_easy_getinfo(transfer->easy, CURLINFO_CONNECT_TIME_T, &connected);
            const curl_off_t received = body + headers;
            // Until the connection is made the clock restarts at each check. With a 60 s limit and
            // the last byte noticed at 5 s, the transfer is flagged at the first check from 65 s
            // on. Only received bytes count, so time spent sending a form runs against the limit
            // too.
            if (received != transfer->received || connected == 0) {
                transfer->received = received;
                transfer->lastReceived = now;
            } else if (now - transfer->lastReceived >= readTimeout) {
                transfer->timedOut = true;
            }
        }
    }

    // One non-blocking step of every transfer; a nested call (from a handler that runs
    // inside this client's callbacks) does nothing.
    void Perform() {
        if (performing) {
            return;
        }
        performing = true;
        int running = 0;
        curl_multi_perform(multi, &running);
        performing = false;
        // Finished transfers are marked first, so one that completes in this step is not flagged
        // as timed out.
        CollectFinished();
        CheckReadTimeouts();
    }

    HttpResult Run(Transfer& transfer, const HttpCancelFlag* cancel) {
        HttpResult result;
        // Tested before the handle is added, so a closed client or a cancelled flag causes no
        // network traffic.
        if (closed || (cancel != nullptr && cancel->requested())) {
            result.outcome = HttpResult::Outcome::Cancelled;
            return result;
        }
        if (curl_multi_add_handle(multi, transfer.easy) != CURLM_OK) {
            result.error = "the request could not be started";
            return result;
        }
        active.push_back(&transfer);
        // Takes the transfer out on every way out of Run, also when the callback throws. The
        // handle must leave the multi handle before the Transfer destructor cleans it up.
        struct Detach {
            Impl& impl;
            Transfer& transfer;
            ~Detach() {
                curl_multi_remove_handle(impl.multi, transfer.easy);
                impl.active.erase(std::remove(impl.active.begin(), impl.active.end(), &transfer),
                                  impl.active.end());
            }
        } detach{*this, transfer};

        auto lastService = Clock::now();
        for (;;) {
            Perform();
            if (transfer.done || transfer.cancelled || transfer.timedOut ||
                (cancel != nullptr && cancel->requested())) {
                break;
            }
            // Returns early when a socket becomes ready, so the limit delays only idle waits.
            curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
            if (service && Clock::now() - lastService >= kServiceInterval) {
                // A copy: the callback may replace itself while it runs.
                const ServiceCallback current = service;
                current();
                // Taken after the callback returns, so a slow callback is not called again at
                // once.
                lastService = Clock::now();
            }
        }

        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        result.status = status;
        // Cancellation comes first and wins even over a reply that has fully arrived. A transfer
        // flagged as timed out may still finish while a nested Run drives it; done then takes
        // precedence and the reply counts.
        if (transfer.cancelled || (cancel != nullptr && cancel->requested())) {
            result.outcome = HttpResult::Outcome::Cancelled;
        } else if (!transfer.done && transfer.timedOut) {
            result.error = "no data arrived from the server for " + DescribeTime(readTimeout);
        } else if (!transfer.done) {
            result.outcome = HttpResult::Outcome::Cancelled;
        } else if (transfer.sinkFailed) {
            result.error = transfer.sinkError;
        } else if (transfer.code != CURLE_OK) {
            // HTTP statuses of 400 and above also end here, because CURLOPT_FAILONERROR turns them
            // into an error code. The buffer usually says more than the general text, which is
            // used when the buffer is empty.
            result.error = transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer
                                                           : curl_easy_strerror(transfer.code);
        } else {
            result.outcome = HttpResult::Outcome::Ok;
            // Stays empty for a GET, whose bytes went to the sink.
            result.body = std::move(transfer.body);
        }
        return result;
    }
};

HttpClient::HttpClient(ServiceCallback service) : impl_(std::make_unique<Impl>()) {
    impl_->service = std::move(service);
}

HttpClient::~HttpClient() = default;

void HttpClient::SetServiceCallback(ServiceCallback service) {
    impl_->service = std::move(service);
}

HttpResult HttpClient::PostMultipart(const std::string& url, const std::vector<FormField>& fields,
                                     const HttpCancelFlag* cancel) {
    Transfer transfer;
    HttpResult failed;
    if (!impl_->Configure(transfer, url)) {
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
        // The value is passed with its length, so zero bytes inside it are sent; the name ends at
        // its first zero byte.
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
    return impl_->Run(transfer, cancel);
}

HttpResult HttpClient::Get(const std::string& url, const BodySink& sink,
                           const HttpCancelFlag* cancel) {
    Transfer transfer;
    // A plain pointer is enough because Get blocks until Run is finished. An empty sink throws
    // when the first bytes arrive, which ReceiveBody reports as a failure.
    transfer.sink = &sink;
    HttpResult failed;
    if (!impl_->Configure(transfer, url) ||
        curl_easy_setopt(transfer.easy, CURLOPT_HTTPGET, 1L) != CURLE_OK ||
        curl_easy_setopt(transfer.easy, CURLOPT_HTTP_VERSION,
                         static_cast<long>(CURL_HTTP_VERSION_1_1)) != CURLE_OK) {
        failed.error = "the request could not be prepared for " + url;
        return failed;
    }
    return impl_->Run(transfer, cancel);
}

void HttpClient::ServiceUserInterface() {
    if (impl_->service) {
        // Copied as in Run, since the callback may call SetServiceCallback and replace the
        // function being executed.
        const ServiceCallback current = impl_->service;
        current();
    }
}

void HttpClient::SetReadTimeout(std::chrono::milliseconds timeout) {
    // Read at every check, so the new limit also applies to requests already waiting.
    impl_->readTimeout = timeout;
}

void HttpClient::Drive() {
    // Only moves transfers and marks results; each request still returns from its own Run.
    if (!impl_->active.empty()) {
        impl_->Perform();
    }
}

void HttpClient::Cancel() {
    // Sets flags without touching libcurl, so it can be called from a callback. Nested requests
    // return innermost first, because the outer Run calls lie below them on the stack.
    for (Transfer* transfer : impl_->active) {
        transfer->cancelled = true;
    }
}

void HttpClient::Close() {
    // The flag turns away later requests, while Cancel ends those already waiting; neither covers
    // the other.
    impl_->closed = true;
    Cancel();
}

bool HttpClient::closed() const {
    return impl_->closed;
}

int HttpClient::activeRequests() const {
    return static_cast<int>(impl_->active.size());
}

}  // namespace pf
