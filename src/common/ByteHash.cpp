/*
 * Folds the input into a running 64-bit sum, whole words first, then the leftover bytes singly.
 */
#include "common/ByteHash.h"

#include <cstring>

namespace pf {

std::uint64_t HashBytes(std::string_view bytes, std::uint64_t seed) {
    std::uint64_t sum = seed;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, 8);
        // The shift feeds high bits back down; multiplication only carries them upward.
        sum = (sum ^ word) * 0x100000001B3ull + (sum >> 31);
    }
    for (; at < bytes.size(); ++at) {
        sum = (sum ^ static_cast<unsigned char>(bytes[at])) * 0x100000001B3ull;
    }
    return sum;
}

}  // namespace pf
