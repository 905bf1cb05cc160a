#pragma once

// The hashes the Hugging Face hub names a file's bytes by, worked out as the bytes stream in:
// SHA-256 for a file kept in Git LFS (the weights), and git's blob SHA-1 ("blob <size>\0" and
// the bytes) for a file kept in git itself (the configuration, the vocabulary).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pf {

enum class BlobHashKind { Sha256, GitSha1 };

// The kind an ETag names: 64 hex digits SHA-256, 40 git SHA-1; none for anything else.
bool BlobHashKindOf(std::string_view etag, BlobHashKind& kind);

class BlobHasher {
public:
    // A git blob's hash starts with the blob's size, so GitSha1 needs the size up front.
    BlobHasher(BlobHashKind kind, std::uint64_t size);
    ~BlobHasher();
    BlobHasher(const BlobHasher&) = delete;
    BlobHasher& operator=(const BlobHasher&) = delete;

    void Add(std::string_view bytes);
    std::string HexDigest();  // lower-case hex; ends the hasher

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// git's blob SHA-1 of the bytes, lower-case hex.
std::string GitBlobSha1(std::string_view bytes);

}  // namespace pf
