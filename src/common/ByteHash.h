#pragma once

#include <cstdint>
#include <string_view>

namespace pf {

// A fast hash of bytes, eight at a time: tells a changed input or a damaged file apart, not a
// hash against an adversary. Pieces of a multiple of eight bytes hashed one after the other,
// each with the hash so far as its seed, give the hash of the whole.
std::uint64_t HashBytes(std::string_view bytes, std::uint64_t seed = 0x9E3779B97F4A7C15ull);

}  // namespace pf
