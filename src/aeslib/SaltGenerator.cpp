// SHA1_Transform is the only way OpenSSL offers to run the SHA-1 block function from a
// chaining value of our own; it is deprecated for general hashing, not removed.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "aeslib/SaltGenerator.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <chrono>

namespace pf {

namespace {

constexpr std::size_t kSliceSize = 20;
// This makes 13 slices. SHA-1's chaining value is 20 bytes long, so one result fills one slice
// exactly.
constexpr std::size_t kSliceCount = SaltGenerator::kPoolSize / kSliceSize;
constexpr std::size_t kBlockSize = 64;

std::uint32_t ReadLittleEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void WriteLittleEndian32(std::uint32_t value, std::uint8_t* bytes) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

SaltGenerator::SaltGenerator() : SaltGenerator(&SaltGenerator::RandomEntropy) {}

SaltGenerator::SaltGenerator(EntropySource source) : source_(std::move(source)) {
    Seed();
}

SaltGenerator::~SaltGenerator() {
    OPENSSL_cleanse(pool_.data(), pool_.size());
    OPENSSL_cleanse(output_.data(), output_.size());
    position_ = 0;
}

std::size_t SaltGenerator::RandomEntropy(std::uint8_t* out, std::size_t wanted) {
    const std::size_t count = std::min<std::size_t>(8, wanted);
    if (RAND_bytes(out, static_cast<int>(count)) == 1) {
        return count;
    }
    // A salt need only be unlikely to repeat, so a container can still be made.
    return ClockEntropy(out, count);
}

std::size_t SaltGenerator::ClockEntropy(std::uint8_t* out, std::size_t wanted) {
    const auto now = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    const std::size_t count = std::min<std::size_t>(8, wanted);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<std::uint8_t>(now >> (8 * i));
    }
    return count;
}

void SaltGenerator::Mix(Buffer& buffer) {
    for (std::size_t slice = 0; slice < kSliceCount; ++slice) {
        const std::size_t start = slice * kSliceSize;
        // Adding kPoolSize first keeps the unsigned sum from going below zero: slice 0 chains from
        // bytes 240 to 259, slice 1 from bytes 0 to 19.
        const std::size_t chainStart = (start + kPoolSize - kSliceSize) % kPoolSize;

        SHA_CTX state{};
        state.h0 = ReadLittleEndian32(&buffer[chainStart]);
        state.h1 = ReadLittleEndian32(&buffer[chainStart + 4]);
        state.h2 = ReadLittleEndian32(&buffer[chainStart + 8]);
        state.h3 = ReadLittleEndian32(&buffer[chainStart + 12]);
        state.h4 = ReadLittleEndian32(&buffer[chainStart + 16]);

        std::uint8_t block[kBlockSize];
        for (std::size_t i = 0; i < kBlockSize; ++i) {
            // Slices are replaced in place, so later ones read the results of earlier ones: slice
            // 12 takes bytes 240 to 259 and then 0 to 43, which are already stirred.
            block[i] = buffer[(start + i) % kPoolSize];
        }
        SHA1_Transform(&state, block);

        WriteLittleEndian32(state.h0, &buffer[start]);
        WriteLittleEndian32(state.h1, &buffer[start + 4]);
        WriteLittleEndian32(state.h2, &buffer[start + 8]);
        WriteLittleEndian32(state.h3, &buffer[start + 12]);
        WriteLittleEndian32(state.h4, &buffer[start + 16]);
        OPENSSL_cleanse(&state, sizeof state);
    }
}

// The output becomes the pool's former content after a mix, while fresh entropy goes into the pool
// and reaches the output only at the next Update. A source that gives all it is asked for is
// called 33 times, 32 times for 8 bytes and once for 4.
void SaltGenerator::Update() {
    output_ = pool_;
    std::size_t filled = 0;
    while (filled < kPoolSize) {
        const std::size_t got =
            source_(&pool_[filled], std::min<std::size_t>(8, kPoolSize - filled));
        if (got == 0) {
            break;  // a source that runs dry leaves the rest as it was; the mix still stirs it
        }
        filled += got;
    }
    for (std::size_t i = 0; i < kPoolSize; ++i) {
        // Combines new bytes with the old ones instead of replacing them: old 0F and new 33 give
        // 33 xor F0, which is C3.
        pool_[i] ^= static_cast<std::uint8_t>(~output_[i]);
    }
    Mix(pool_);
    Mix(output_);
}

// Two updates are needed because entropy reaches the output one Update late: the first output
// comes from a pool of zeros, the second from the filled pool after 20 more mixes.
void SaltGenerator::Seed() {
    pool_.fill(0);
    output_.fill(0);
    position_ = 0;
    Update();
    for (int i = 0; i < 20; ++i) {
        Mix(pool_);
    }
    Update();
}

// Moves on through the output and renews it in mid-request if need be: sixteen 16-byte salts use
// 256 bytes, and the seventeenth takes the last 4 and then 12 from the next output.
void SaltGenerator::Take(std::uint8_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (position_ == kPoolSize) {
            Update();
            position_ = 0;
        }
        out[i] = output_[position_++];
    }
}

}  // namespace pf
