#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace pf {

// Makes the salts of new containers: a pool stirred with the SHA-1 block function and refilled
// from an entropy source, by default OpenSSL's random generator (RAND_bytes), so that no two
// containers share a salt however close in time they are made. Readers accept any salt.
class SaltGenerator {
public:
    static constexpr std::size_t kPoolSize = 260;
    using Buffer = std::array<std::uint8_t, kPoolSize>;

    // Writes up to `wanted` bytes (at most 8) and returns how many it wrote.
    using EntropySource = std::function<std::size_t(std::uint8_t* out, std::size_t wanted)>;

    SaltGenerator();  // entropy from RandomEntropy
    explicit SaltGenerator(EntropySource source);
    ~SaltGenerator();
    SaltGenerator(const SaltGenerator&) = delete;
    SaltGenerator& operator=(const SaltGenerator&) = delete;

    void Take(std::uint8_t* out, std::size_t count);

    // Stirs a buffer as 13 slices of 20 bytes: each slice becomes the SHA-1 block function of
    // the 64 bytes that start at it (wrapping round), chained from the 20 bytes before it.
    static void Mix(Buffer& buffer);

    // Up to 8 bytes from RAND_bytes; should that ever fail, the clock's value instead.
    static std::size_t RandomEntropy(std::uint8_t* out, std::size_t wanted);

    // The clock's current value as 8 little-endian bytes.
    static std::size_t ClockEntropy(std::uint8_t* out, std::size_t wanted);

private:
    void Seed();
    void Update();

    Buffer pool_{};
    Buffer output_{};
    std::size_t position_ = 0;
    EntropySource source_;
};

}  // namespace pf
