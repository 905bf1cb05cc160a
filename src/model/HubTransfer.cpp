/*
 * Runs a HEAD or GET through libcurl and follows its redirects by hand. Head, Get and GetText all
 * end in Request, which makes a new EasyHandle for each hop but keeps one Exchange across them.
 * ReceiveHeader and ReceiveBody are the callbacks curl drives; they forward to that Exchange,
 * which gathers the head and hands body bytes to the BodyReceiver. An exception from the receiver
 * is parked there until curl has returned, and then thrown to the caller.
 */
#include "model/HubTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <memory>
#include <mutex>

#include "common/Version.h"

namespace pf {

namespace {

constexpr int kMaxRedirects = 10;
// What a redirect or an error reply may carry before it is cut off: a page of text at most.
constexpr std::uint64_t kMaxIgnoredBody = 64 * 1024;
constexpr int kPollMilliseconds = 100;

void InitialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// "https://host:port" of a URL, in lower case.
std::string OriginOf(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) {
        return {};
    }
    const auto path = url.find_first_of("/?#", scheme + 3);
    return Lower(url.substr(0, path));
}

// Strips the weak mark and one pair of quotes: W/"abc" and "abc" both give abc, and an unquoted
// value passes unchanged.
std::string Unquoted(std::string_view etag) {
    if (etag.starts_with("W/")) {
        etag.remove_prefix(2);
    }
    if (etag.size() >= 2 && etag.front() == '"' && etag.back() == '"') {
        etag = etag.substr(1, etag.size() - 2);
    }
    return std::string(etag);
}

// All of the text must be digits: "12a", "-1", an empty text and a value past 64 bits give
// nullopt, so a malformed length counts as not stated rather than as 0.
std::optional<std::uint64_t> NumberOf(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// One hop's exchange: its headers as they arrive, the body handed on or counted.
struct Exchange {
    HubReplyHead head;  // carries the linked ETag and size over the hops
    std::string lastEtag;
    std::optional<std::uint64_t> lastLength;
    bool bodyStarted = false;
    std::uint64_t received = 0;
    // Limits the bytes of this reply, not the file: a resumed download counts from its offset.
    std::uint64_t maxBytes = 0;
    const BodyReceiver* receiver = nullptr;
    std::exception_ptr failure;  // thrown inside a callback, rethrown after curl returns

    bool Passes() const { return head.status == 200 || head.status == 206; }

    void Header(std::string_view line) {
        line = Trimmed(line);
        if (line.starts_with("HTTP/")) {  // a new hop, or a 100 Continue before the reply
            const auto space = line.find(' ');
            // "HTTP/1.1 206 Partial Content" gives 206, the three characters after the first
            // space; anything unreadable gives 0, which Passes rejects.
            head.status = space == std::string_view::npos
                              ? 0
                              : static_cast<long>(NumberOf(line.substr(space + 1, 3)).value_or(0));
            // These three describe one reply only, so each status line drops them. The linked
            // ETag, the linked size and the commit stay, since the hop that sends them may be
            // followed by one that does not.
            lastEtag.clear();
            lastLength.reset();
            head.rangeStart.reset();
            return;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            return;
        }
        const std::string name = Lower(Trimmed(line.substr(0, colon)));
        const std::string_view value = Trimmed(line.substr(colon + 1));
        if (name == "etag") {
            lastEtag = Unquoted(value);
        } else if (name == "content-length") {
            lastLength = NumberOf(value);
        } else if (name == "x-linked-etag") {
            head.etag = Unquoted(value);
        } else if (name == "x-linked-size") {
            head.size = NumberOf(value);
        } else if (name == "x-repo-commit") {
            head.commit = std::string(value);
        } else if (name == "content-range" && value.starts_with("bytes ")) {
            const std::string_view range = value.substr(6);
            head.rangeStart = NumberOf(range.substr(0, range.find('-')));
        }
    }

    // The head as the caller sees it once the last hop's headers are in.
    HubReplyHead Final() const {
        // Works on a copy: filling the gaps in head itself would let one hop's plain ETag pass for
        // a linked one on the next.
        HubReplyHead final = head;
        if (final.etag.empty()) {
            final.etag = lastEtag;
        }
        if (!final.size) {
            final.size = lastLength;
        }
        return final;
    }

    // False aborts the transfer.
    bool Body(std::string_view bytes) {
        received += bytes.size();
        if (!Passes() || receiver == nullptr) {
            // The body of a redirect or an error is read and dropped. Past the limit, the abort
            // leaves failure unset, and Request reports the reply as too long.
            return received <= kMaxIgnoredBody;
        }
        try {
            if (received > maxBytes) {
                throw ModelError("The hub sent more than the " + std::to_string(maxBytes) +
                                 " bytes it announced");
            }
            // Runs with the first piece, so a 200 without a body calls neither begin nor write.
            if (!bodyStarted) {
                bodyStarted = true;
                if (receiver->begin) {
                    receiver->begin(Final());
                }
            }
            receiver->write(bytes);
            return true;
        } catch (...) {
            failure = std::current_exception();
            return false;
        }
    }
};

std::size_t ReceiveHeader(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<Exchange*>(user)->Header(std::string_view(data, size * count));
    return size * count;
}

// Reporting fewer bytes than were given makes curl stop with CURLE_WRITE_ERROR.
std::size_t ReceiveBody(char* data, std::size_t size, std::size_t count, void* user) {
    return static_cast<Exchange*>(user)->Body(std::string_view(data, size * count)) ? size * count
                                                                                    : 0;
}

struct EasyHandle {
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    curl_slist* headers = nullptr;
    // Takes the easy handle out of the multi handle before either is freed, the order libcurl asks
    // for. The cleanup calls accept null, so a pair of which only one was created is released too.
    ~EasyHandle() {
        if (multi != nullptr && easy != nullptr) {
            curl_multi_remove_handle(multi, easy);
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
    }
};

}  // namespace

std::string HostOf(std::string_view url) {
    std::string origin = OriginOf(url);
    const auto scheme = origin.find("://");
    return scheme == std::string::npos ? std::string(url) : origin.substr(scheme + 3);
}

HubTransfer::HubTransfer(HubSettings settings, const std::atomic<bool>* cancel)
    : settings_(std::move(settings)), cancel_(cancel) {
    InitialiseCurl();
}

HubReplyHead HubTransfer::Head(const std::string& url) {
    return Request(url, true, 0, 0, nullptr);
}

HubReplyHead HubTransfer::Get(const std::string& url, std::uint64_t offset, std::uint64_t maxBytes,
                              const BodyReceiver& receiver) {
    return Request(url, false, offset, maxBytes, &receiver);
}

std::string HubTransfer::GetText(const std::string& url, std::uint64_t maxBytes,
                                 HubReplyHead& head) {
    std::string text;
    const BodyReceiver receiver{nullptr, [&text](std::string_view bytes) { text += bytes; }, {}};
    head = Request(url, false, 0, maxBytes, &receiver);
    return text;
}

HubReplyHead HubTransfer::Request(const std::string& firstUrl, bool headOnly, std::uint64_t offset,
                                  std::uint64_t maxBytes, const BodyReceiver* receiver) {
    const std::string hubOrigin = OriginOf(settings_.endpoint);
    std::string url = firstUrl;
    Exchange exchange;
    exchange.maxBytes = maxBytes;
    exchange.receiver = receiver;
    for (int hop = 0;; ++hop) {
        EasyHandle handle;
        if (handle.easy == nullptr || handle.multi == nullptr) {
            throw ModelError("libcurl cannot start a request");
        }
        char errorText[CURL_ERROR_SIZE] = {};
        CURL* easy = handle.easy;
        bool ok = true;
        // The first option that curl refuses turns ok false and the rest are skipped, so one test
        // below covers them all. curl copies string values, so temporaries may be passed;
        // errorText it only points to, so that buffer must last through the transfer.
        const auto set = [&](CURLoption option, auto value) {
            ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
        };
        set(CURLOPT_URL, url.c_str());
        set(CURLOPT_ERRORBUFFER, errorText);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_USERAGENT, (std::string("parafold/") + kCurrentVersion).c_str());
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are followed below, one at a time, each checked before it is taken.
        set(CURLOPT_FOLLOWLOCATION, 0L);
        set(CURLOPT_CONNECTTIMEOUT, std::min(settings_.headSeconds, 300L));
        if (headOnly) {
            set(CURLOPT_NOBODY, 1L);
            set(CURLOPT_TIMEOUT, settings_.headSeconds);
        } else {
            // A download may take hours; one that receives nothing for this long has stalled.
            set(CURLOPT_LOW_SPEED_LIMIT, 1L);
            set(CURLOPT_LOW_SPEED_TIME, settings_.stalledSeconds);
        }
        if (!settings_.caFile.empty()) {
            set(CURLOPT_CAINFO, settings_.caFile.c_str());
        }
        if (!settings_.caFolder.empty()) {
            set(CURLOPT_CAPATH, settings_.caFolder.c_str());
        }
        if (offset > 0) {
            const std::string range = std::to_string(offset) + "-";
            set(CURLOPT_RANGE, range.c_str());
        }
        set(CURLOPT_HEADERFUNCTION, &ReceiveHeader);
        set(CURLOPT_HEADERDATA, static_cast<void*>(&exchange));
        set(CURLOPT_WRITEFUNCTION, &ReceiveBody);
        set(CURLOPT_WRITEDATA, static_cast<void*>(&exchange));
        if (!ok || curl_multi_add_handle(handle.multi, easy) != CURLM_OK) {
            throw ModelError("libcurl refuses the request for " + url);
        }

        int running = 1;
        // curl_easy_perform would keep control until the end; the multi interface returns between
        // pieces of work, which leaves room for the cancel flag and the idle callback.
        while (running > 0) {
            if (curl_multi_perform(handle.multi, &running) != CURLM_OK) {
                throw ModelError("libcurl failed during the request for " + url);
            }
            if (cancel_ != nullptr && cancel_->load()) {
                throw DownloadCancelled();
            }
            if (running > 0) {
                curl_multi_poll(handle.multi, nullptr, 0, kPollMilliseconds, nullptr);
            }
            // Skipped once a callback has failed, so that the first exception is the one kept.
            if (receiver != nullptr && receiver->idle && !exchange.failure) {
                try {
                    receiver->idle();
                } catch (...) {
                    exchange.failure = std::current_exception();
                    break;
                }
            }
        }
        CURLcode code = CURLE_OK;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(handle.multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                code = message->data.result;
            }
        }
        // Comes before the look at code: an exception from the receiver also shows there as a
        // write error and would be reported as an overlong reply.
        if (exchange.failure) {
            std::rethrow_exception(exchange.failure);
        }
        if (code != CURLE_OK) {
            const std::string reason = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
            // With no exception parked, this is Body refusing a dropped body over its limit. The
            // host did answer, hence a plain ModelError and not HubUnreachable.
            if (code == CURLE_WRITE_ERROR) {
                throw ModelError("The reply of " + HostOf(url) + " for " + url +
                                 " is longer than it may be");
            }
            throw HubUnreachable("Cannot download from " + HostOf(url) + ": " + reason);
        }
        const HubReplyHead head = exchange.Final();
        const bool redirect = head.status == 301 || head.status == 302 || head.status == 303 ||
                              head.status == 307 || head.status == 308;
        // A 404 or 500 is returned just as a 200 is; judging the status is left to the caller.
        if (!redirect) {
            return head;
        }
        char* location = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
        if (location == nullptr) {
            return head;  // a redirect without a Location: the caller sees its status
        }
        // Copied because the handle owns the string and is destroyed at the end of this turn. curl
        // has already made a relative Location absolute.
        const std::string next = location;
        const bool allowed = Lower(next).starts_with("https://") ||
                             (!hubOrigin.empty() && OriginOf(next) == hubOrigin);
        if (!allowed) {
            throw ModelError("The hub sent the download of " + firstUrl + " on to " + next +
                             ", which is not https");
        }
        if (hop + 1 >= kMaxRedirects) {
            throw ModelError("The download of " + firstUrl + " was sent on more than " +
                             std::to_string(kMaxRedirects) + " times");
        }
        url = next;
        // Each reply has its own count; otherwise the dropped body of a redirect would use up part
        // of maxBytes.
        exchange.received = 0;
    }
}

}  // namespace pf
