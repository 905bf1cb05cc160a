#pragma once

// One request to the Hugging Face hub over libcurl, bounded as a reply from the network must
// be: redirects followed only to https (or back to the hub's own address, for a mirror on
// plain http) and at most ten of them, a body never longer than the caller allows, a Cancel
// that ends the request within a tenth of a second, and the certificates and waits of
// HubSettings. Runs on the calling thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/HubSettings.h"
#include "model/ModelError.h"

namespace pf {

// The hub or the network could not be reached, or broke off (no reply, a cut connection):
// a copy already in the cache may still serve.
class HubUnreachable : public ModelError {
public:
    using ModelError::ModelError;
};

// The caller's Cancel ended the download.
class DownloadCancelled : public ModelError {
public:
    DownloadCancelled() : ModelError("The download was cancelled") {}
};

// What a reply says of the file it describes, over every redirect it took.
struct HubReplyHead {
    long status = 0;
    std::string etag;                   // X-Linked-Etag of any hop, else the last ETag; unquoted
    std::optional<std::uint64_t> size;  // X-Linked-Size of any hop, else the last Content-Length
    std::string commit;                 // X-Repo-Commit
    std::optional<std::uint64_t> rangeStart;  // a 206's first byte, from Content-Range
};

// What a GET does with the body of a 200 or 206: `begin` sees the head before the first byte
// (and may throw to refuse it), `write` each piece in order. `idle`, when set, is called about
// ten times a second whether bytes come or not, so that a stalled download's rate shows.
struct BodyReceiver {
    std::function<void(const HubReplyHead& head)> begin;
    std::function<void(std::string_view bytes)> write;
    std::function<void()> idle;
};

class HubTransfer {
public:
    HubTransfer(HubSettings settings, const std::atomic<bool>* cancel);

    // The head of a file (a HEAD request), within settings.headSeconds.
    HubReplyHead Head(const std::string& url);

    // The body from byte `offset` on (a Range request when not 0), at most maxBytes of it; a
    // longer one is refused as a ModelError. Replies other than 200 and 206 pass no bytes on:
    // the caller reads their status.
    HubReplyHead Get(const std::string& url, std::uint64_t offset, std::uint64_t maxBytes,
                     const BodyReceiver& receiver);

    // A short reply whole, at most maxBytes (the model's description).
    std::string GetText(const std::string& url, std::uint64_t maxBytes, HubReplyHead& head);

    const HubSettings& settings() const { return settings_; }

private:
    HubReplyHead Request(const std::string& url, bool headOnly, std::uint64_t offset,
                         std::uint64_t maxBytes, const BodyReceiver* receiver);

    HubSettings settings_;
    const std::atomic<bool>* cancel_;
};

// "huggingface.co" of "https://huggingface.co/org/name": the host a message names.
std::string HostOf(std::string_view url);

}  // namespace pf
