#pragma once

// A real HTTP server on 127.0.0.1 for the tests of the HTTP client and its users. Replies are
// set per path at any time; every request is recorded with its wire details (protocol version,
// headers, the multipart fields in their order).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pf::test {

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string version;  // "HTTP/1.0" or "HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers;
    // Multipart fields in the order they arrived, with each part's Content-Type and file name.
    struct Part {
        std::string name;
        std::string value;
        std::string contentType;
        std::string fileName;
    };
    std::vector<Part> parts;

    std::string Header(const std::string& name) const;  // first one, ignoring case; "" if none
    bool HasHeader(const std::string& name) const;
};

struct CannedReply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // extra headers (Set-Cookie...)
    int delayMilliseconds = 0;                                 // wait before answering
};

// A long reply made while it is sent: chunkBytes of 'x' at a time, with a pause after each.
struct StreamedReply {
    std::size_t totalBytes = 0;  // 0: endless, until the client stops reading
    std::size_t chunkBytes = 64 * 1024;
    int pauseMilliseconds = 0;
    bool announceLength = false;  // a Content-Length of totalBytes, else chunked
};

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://127.0.0.1:PORT" followed by path.
    std::string Url(const std::string& path = "/") const;
    int port() const;

    // The reply to every request for path (any method). Unknown paths get 404.
    void Reply(const std::string& path, CannedReply reply);
    void Reply(const std::string& path, const std::string& body) {
        Reply(path, CannedReply{200, body, {}, 0});
    }
    // A reply computed from the request (runs on the server's thread).
    void Reply(const std::string& path, std::function<CannedReply(const RecordedRequest&)> reply);

    // The reply to every GET or POST for path.
    void ReplyStreamed(const std::string& path, StreamedReply reply);
    // The bytes of streamed bodies the server has handed to the connection so far.
    std::size_t StreamedBytes() const;

    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> RequestsFor(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A port on 127.0.0.1 that accepts connections (the system completes them) and never answers.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string Url(const std::string& path = "/") const;

private:
    int socket_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 where nothing listens: connections are refused at once.
std::string RefusingUrl(const std::string& path = "/");

}  // namespace pf::test
