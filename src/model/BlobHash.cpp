/*
 * Feeds bytes to an OpenSSL digest as they arrive and writes the result as lower-case hex. The
 * constructor starts the digest and, for a git blob, hashes the header, so callers add only the
 * contents. After the Add calls comes a single HexDigest, which finalises the context. An OpenSSL
 * failure is thrown as std::runtime_error.
 */
#include "model/BlobHash.h"

#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>

namespace pf {

namespace {

bool IsLowerHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

bool BlobHashKindOf(std::string_view etag, BlobHashKind& kind) {
    // An ETag still in its quotes, or with capital digits, is refused here; kind is left untouched
    // whenever the result is false.
    if (!IsLowerHex(etag)) {
        return false;
    }
    if (etag.size() == 64) {
        kind = BlobHashKind::Sha256;
        return true;
    }
    if (etag.size() == 40) {
        kind = BlobHashKind::GitSha1;
        return true;
    }
    return false;
}

struct BlobHasher::Impl {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~Impl() { EVP_MD_CTX_free(context); }
};

BlobHasher::BlobHasher(BlobHashKind kind, std::uint64_t size) : impl_(std::make_unique<Impl>()) {
    const EVP_MD* digest = kind == BlobHashKind::Sha256 ? EVP_sha256() : EVP_sha1();
    // When this throws, impl_ is already built and its destructor frees the context.
    if (impl_->context == nullptr || EVP_DigestInit_ex(impl_->context, digest, nullptr) != 1) {
        throw std::runtime_error("OpenSSL cannot start a hash");
    }
    if (kind == BlobHashKind::GitSha1) {
        // For 12 bytes the header is "blob 12" and a zero, 8 bytes in all. The size must equal the
        // bytes added later, or the hash names another blob.
        const std::string header = "blob " + std::to_string(size);
        Add(std::string_view(header.data(), header.size() + 1));  // with its terminating zero
    }
}

// Defaulted here because unique_ptr needs the complete Impl to delete it.
BlobHasher::~BlobHasher() = default;

void BlobHasher::Add(std::string_view bytes) {
    if (EVP_DigestUpdate(impl_->context, bytes.data(), bytes.size()) != 1) {
        throw std::runtime_error("OpenSSL cannot hash");
    }
}

std::string BlobHasher::HexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(impl_->context, digest, &length) != 1) {
        throw std::runtime_error("OpenSSL cannot end a hash");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0f];
    }
    return hex;
}

std::string GitBlobSha1(std::string_view bytes) {
    BlobHasher hasher(BlobHashKind::GitSha1, bytes.size());
    hasher.Add(bytes);
    return hasher.HexDigest();
}

}  // namespace pf
