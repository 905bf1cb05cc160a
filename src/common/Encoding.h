#pragma once

#include <string>
#include <string_view>

namespace pf {

// The program's 8-bit text is UTF-8 here. Text shown to a person (JSON, terminal) is made
// valid UTF-8: every byte that does not decode becomes U+FFFD. The bytes kept in files and in
// memory are never changed by this.
std::string ToValidUtf8(std::string_view bytes);

}  // namespace pf
