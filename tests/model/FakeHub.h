#pragma once

// A Hugging Face hub on 127.0.0.1 (cpp-httplib) that serves models as the hub does: each file at
// /ORG/NAME/resolve/REVISION/FILE with its ETag and X-Repo-Commit, HEAD and Range requests,
// /api/models/ORG/NAME with the commit, and the ways a real connection fails: a reply cut part
// way, a hash that does not match, a file without an ETag, a reply that waits until released.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf::test {

// How a file's ETag is given: as the hub gives LFS files (their SHA-256) and git files (their
// git blob SHA-1), not at all, or as a hash of other bytes.
enum class EtagStyle { Lfs, Git, None, Wrong };

struct FakeHubRequest {
    std::string method;
    std::string path;
    std::string range;  // the Range header, "" if none
};

class FakeHub {
public:
    explicit FakeHub(std::string commit = std::string(40, 'c'));
    ~FakeHub();
    FakeHub(const FakeHub&) = delete;
    FakeHub& operator=(const FakeHub&) = delete;

    // "http://127.0.0.1:PORT": what HF_ENDPOINT would say.
    std::string Endpoint() const;
    const std::string& commit() const;

    void AddFile(const std::string& model, const std::string& file, std::string bytes,
                 EtagStyle style);
    // The next `times` GETs of the file send the bytes up to `atByte` (of the whole file) and
    // then close the connection.
    void CutDownloads(const std::string& model, const std::string& file, int times,
                      std::size_t atByte);
    // GETs of the file send `atByte` bytes, then wait until Release() (or the hub's end).
    void HoldDownloads(const std::string& model, const std::string& file, std::size_t atByte);
    void Release();
    // The heads of the file announce this size (X-Linked-Size) whatever the bytes are.
    void AnnounceSize(const std::string& model, const std::string& file, std::uint64_t size);
    // LFS files answer with a 302 to `location` + "/cdn/SHA256" carrying X-Linked-Etag and
    // X-Linked-Size, as the hub sends its large files on to its storage; "" for this hub itself.
    void RedirectLfs(std::optional<std::string> location);
    void SendCommitHeader(bool send);

    std::vector<FakeHubRequest> Requests() const;
    std::vector<FakeHubRequest> Gets() const;  // the GETs of resolve/ and cdn/ paths

    // The hashes as the hub names them.
    static std::string Sha256(const std::string& bytes);
    static std::string GitSha1(const std::string& bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pf::test
