#pragma once

// The program's one HTTP client. A request blocks the thread that makes it (the window makes
// its requests on threads beside the GUI thread) until the reply is in, it fails or it is
// cancelled; it waits on its sockets, never on a timer. Requests of several threads run side
// by side on the same client and share its cookies. Cancel(), Close() and a caller's cancel
// flag may come from any thread and wake the waiting request at once.
//
// Every request uses the same settings: POST as HTTP/1.0, GET as HTTP/1.1, the browser-like
// User-Agent and Accept headers the news service expects, cookies held in memory for the life
// of the client, no proxy. A GET follows redirects (to http and https only). A POST follows a
// redirect only to the same origin (scheme, host and port), sending the same form with the same
// method again; a redirect to another origin fails the request, so the form never reaches a
// server it was not made for. A request that receives no byte for the read time-out (60 s
// unless set otherwise) fails as a dropped connection does; connecting keeps libcurl's own
// time-out. An HTTP error status counts as a failure, and so does a reply body larger than the
// reply limit (4 MiB unless set otherwise): the transfer stops as soon as the limit is passed,
// or before a byte of the body when the server announces a larger length.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

struct HttpResult {
    enum class Outcome {
        Ok,         // the whole reply arrived with a success status
        Failed,     // no connection, bad address, HTTP error status, local write failure...
        Cancelled,  // Cancel() or Close(), or the caller's cancel flag
    };
    Outcome outcome = Outcome::Failed;
    std::string body;   // the response body of a POST (raw bytes)
    std::string error;  // why it failed, for logs and the command line
    long status = 0;    // the last HTTP status seen, 0 when none

    bool ok() const { return outcome == Outcome::Ok; }
    bool cancelled() const { return outcome == Outcome::Cancelled; }
};

// One text field of a multipart/form-data body. Values are sent as their bytes stand.
struct FormField {
    std::string name;
    std::string value;
};

// Lets one caller cancel its own request without touching others on the same client. Safe
// from any thread: Request() wakes the request that waits with this flag.
class HttpCancelFlag {
public:
    void Request();
    void Reset() { requested_ = false; }
    bool requested() const { return requested_; }

private:
    friend class HttpClient;
    std::atomic<bool> requested_{false};
    // The request waiting with this flag sets and clears its wake-up here.
    mutable std::mutex mutex_;
    mutable std::function<void()> wake_;
};

class HttpClient {
public:
    // Receives the body of a GET piece by piece; false stops the transfer as a failure.
    using BodySink = std::function<bool(std::string_view bytes)>;

    static constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 4.0)";
    static constexpr const char* kAccept = "text/html, */*";
    static constexpr std::chrono::milliseconds kDefaultReadTimeout{60000};
    static constexpr std::size_t kDefaultMaxReplyBytes = std::size_t{4} << 20;

    HttpClient();
    ~HttpClient();  // must not run while a request of this client waits
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // How long a connected request may go without receiving a byte before it fails. Set it
    // before the first request.
    void SetReadTimeout(std::chrono::milliseconds timeout);

    // The largest reply body a request accepts. Set it before the first request.
    void SetMaxReplyBytes(std::size_t bytes);
    std::size_t maxReplyBytes() const;

    // Called with the number of waiting requests each time a request starts or ends, on the
    // thread of that request (the window posts it to the GUI thread). Set it before the first
    // request.
    void SetActivityCallback(std::function<void(int waiting)> changed);

    // Blocking POST of a multipart/form-data body with the fields in their order (HTTP/1.0).
    HttpResult PostMultipart(const std::string& url, const std::vector<FormField>& fields,
                             const HttpCancelFlag* cancel = nullptr);

    // Blocking GET (HTTP/1.1) that hands the body to sink; the body is not kept in the result.
    HttpResult Get(const std::string& url, const BodySink& sink,
                   const HttpCancelFlag* cancel = nullptr);

    // Ends every request under way, on every thread; each returns Cancelled. Later requests run
    // normally. To end one request alone, pass it a cancel flag and request that.
    void Cancel();

    // Cancel() for good: the main window is closing, so later requests return Cancelled at
    // once without touching the network.
    void Close();
    bool closed() const;

    // How many requests are waiting right now, on every thread.
    int activeRequests() const;

private:
    // One POST without following a redirect; redirect receives the address a 3xx reply names.
    HttpResult PostOnce(const std::string& url, const std::vector<FormField>& fields,
                        const HttpCancelFlag* cancel, std::string& redirect);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pf
