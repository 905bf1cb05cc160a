/*
 * Runs an httplib server on a thread of its own and answers GET and POST requests from tables
 * keyed by path. Each request is copied into a RecordedRequest, and Answer then looks among the
 * streamed replies before the canned ones, adding the request to the record before any reply is
 * chosen or sent. The tables and the record are shared between the test and the server's threads,
 * so they are touched only under Impl::mutex, while the count of streamed bytes is atomic.
 * SilentServer and RefusingUrl need no HTTP: they work with bare sockets to imitate a server that
 * hangs and one that is absent.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace pf::test {

namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    // Equal lengths are required first, so the loop can index b by a's size.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, and a plain char above
        // 0x7F may be negative, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// A socket bound to 127.0.0.1 on a port the system picks.
int BindLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error("socket() failed");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    // Only the kernel knows the port after a bind to port 0, so getsockname reads it back into the
    // same address. Either failure closes fd before the throw; on success the caller owns it.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("bind() failed");
    }
    // The port arrives in network byte order: 8080 is stored as the bytes 1F 90, which a
    // little-endian machine would read as 36895 without ntohs.
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (SameNameIgnoringCase(key, name)) {
            return value;
        }
    }
    // An absent header and one with an empty value look the same here; HasHeader tells them apart.
    return {};
}

bool RecordedRequest::HasHeader(const std::string& name) const {
    for (const auto& header : headers) {
        if (SameNameIgnoringCase(header.first, name)) {
            return true;
        }
    }
    return false;
}

struct LocalHttpServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Guards replies, requests and streamed. The port needs no lock: it is set before the server
    // thread starts and stays unchanged.
    mutable std::mutex mutex;
    std::map<std::string, std::function<CannedReply(const RecordedRequest&)>> replies;
    std::vector<RecordedRequest> requests;
    std::map<std::string, StreamedReply> streamed;
    std::atomic<std::size_t> streamedBytes{0};

    // True when path has a streamed reply, which is then set on response.
    bool Stream(const RecordedRequest& recorded, httplib::Response& response) {
        StreamedReply reply;
        {
            std::lock_guard lock(mutex);
            const auto found = streamed.find(recorded.path);
            if (found == streamed.end()) {
                // Nothing is recorded on this way out, because Answer then records the request
                // itself; otherwise it would appear twice.
                return false;
            }
            requests.push_back(recorded);
            // The copy lets the lock go before the transfer starts, so a long stream does not
            // block the test, and a later ReplyStreamed affects new requests only.
            reply = found->second;
        }
        // httplib calls the provider again and again after this method has returned, and the
        // provider is copied on the way. A shared count keeps all copies at the same position.
        auto sent = std::make_shared<std::size_t>(0);
        auto provide = [this, reply, sent](std::size_t, httplib::DataSink& sink) {
            if (reply.totalBytes != 0 && *sent >= reply.totalBytes) {
                sink.done();
                return true;
            }
            std::size_t length = reply.chunkBytes;
            if (reply.totalBytes != 0) {
                // The last chunk is cut to what remains: with 100000 bytes in chunks of 65536, the
                // first call sends 65536 and the second 34464. A chunked reply gets a third call,
                // which ends it.
                length = std::min(length, reply.totalBytes - *sent);
            }
            const std::string chunk(length, 'x');
            if (!sink.write(chunk.data(), chunk.size())) {
                return false;  // the client went away
            }
            *sent += length;
            streamedBytes += length;
            if (reply.pauseMilliseconds > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(reply.pauseMilliseconds));
            }
            return true;
        };
        response.status = 200;
        if (reply.announceLength) {
            response.set_content_provider(
                reply.totalBytes, "text/html",
                [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    return provide(offset, sink);
                });
        } else {
            response.set_chunked_content_provider(
                "text/html", [provide](std::size_t offset, httplib::DataSink& sink) {
                    return provide(offset, sink);
                });
        }
        return true;
    }

    static RecordedRequest Record(const httplib::Request& request) {
        RecordedRequest recorded;
        recorded.method = request.method;
        recorded.path = request.path;
        recorded.version = request.version;
        // httplib holds headers in a multimap, so repeated names are all kept, but in its order
        // and not necessarily that of the wire.
        for (const auto& header : request.headers) {
            recorded.headers.push_back(header);
        }
        return recorded;
    }

    void Answer(RecordedRequest recorded, httplib::Response& response) {
        // A streamed reply hides a canned one for the same path.
        if (Stream(recorded, response)) {
            return;
        }
        // The function is copied out and called without the lock. It may block for long, or call
        // back into this server, which would deadlock on the non-recursive mutex.
        std::function<CannedReply(const RecordedRequest&)> reply;
        {
            std::lock_guard lock(mutex);
            requests.push_back(recorded);
            const auto found = replies.find(recorded.path);
            if (found != replies.end()) {
                reply = found->second;
            }
        }
        if (!reply) {
            response.status = 404;
            response.set_content("Not Found", "text/html");
            return;
        }
        const CannedReply canned = reply(recorded);
        if (canned.delayMilliseconds > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(canned.delayMilliseconds));
        }
        response.status = canned.status;
        for (const auto& [name, value] : canned.headers) {
            response.set_header(name, value);
        }
        response.set_content(canned.body, "text/html");
    }
};

LocalHttpServer::LocalHttpServer() : impl_(std::make_unique<Impl>()) {
    // A client that stops reading a streamed reply closes its end: the server's next write must
    // fail, not end the test program.
    static std::once_flag ignorePipe;
    std::call_once(ignorePipe, [] { std::signal(SIGPIPE, SIG_IGN); });
    auto& server = impl_->server;
    server.set_keep_alive_timeout(1);
    // The pattern matches every path, so requests for unknown paths also reach Answer and are
    // recorded before their 404.
    server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        impl_->Answer(Impl::Record(request), response);
    });
    server.Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& reader) {
        RecordedRequest recorded = Impl::Record(request);
        if (request.is_multipart_form_data()) {
            reader(
                [&](const httplib::MultipartFormData& part) {
                    // This callback runs at the start of each part and adds it with an empty
                    // value. The data callback may then come several times for it, so it appends
                    // to the last part.
                    recorded.parts.push_back({part.name, {}, part.content_type, part.filename});
                    return true;
                },
                [&](const char* data, std::size_t length) {
                    recorded.parts.back().value.append(data, length);
                    return true;
                });
        } else {
            // Other bodies are dropped but still read to the end, so that their bytes do not stay
            // in the connection ahead of the next request.
            reader([](const char*, std::size_t) { return true; });
        }
        impl_->Answer(std::move(recorded), response);
    });
    // Binding here, before the thread exists, makes the port known to Url at once and lets a
    // failure throw to the caller with no thread to join.
    impl_->port = server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) {
        throw std::runtime_error("the test server could not bind to 127.0.0.1");
    }
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // stop() only reaches a server that is already running.
    while (!impl_->server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

LocalHttpServer::~LocalHttpServer() {
    // stop() makes listen_after_bind return, without which join() would wait forever. The join
    // must come before Impl is destroyed, since the handlers use it.
    impl_->server.stop();
    impl_->thread.join();
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

int LocalHttpServer::port() const {
    return impl_->port;
}

void LocalHttpServer::Reply(const std::string& path, CannedReply reply) {
    Reply(path, [reply](const RecordedRequest&) { return reply; });
}

void LocalHttpServer::Reply(const std::string& path,
                            std::function<CannedReply(const RecordedRequest&)> reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->replies[path] = std::move(reply);
}

void LocalHttpServer::ReplyStreamed(const std::string& path, StreamedReply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->streamed[path] = reply;
}

std::size_t LocalHttpServer::StreamedBytes() const {
    return impl_->streamedBytes;
}

std::vector<RecordedRequest> LocalHttpServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

std::vector<RecordedRequest> LocalHttpServer::RequestsFor(const std::string& path) const {
    std::vector<RecordedRequest> matching;
    // Requests() returns a copy made under the lock, so its elements can be moved out without
    // touching the server's own record.
    for (auto& request : Requests()) {
        if (request.path == path) {
            matching.push_back(std::move(request));
        }
    }
    return matching;
}

SilentServer::SilentServer() {
    socket_ = BindLoopback(port_);
    // There is no accept() on purpose: the kernel completes connections into the backlog, so a
    // client connects, sends its request and then waits.
    if (::listen(socket_, 16) != 0) {
        ::close(socket_);
        throw std::runtime_error("listen() failed");
    }
}

SilentServer::~SilentServer() {
    ::close(socket_);
}

std::string SilentServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string RefusingUrl(const std::string& path) {
    int port = 0;
    const int fd = BindLoopback(port);
    ::close(fd);  // nothing listens there any more
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

}  // namespace pf::test
