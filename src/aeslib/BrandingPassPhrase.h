#pragma once

#include <string_view>

namespace pf {

// The pass phrase of the branding file, set when the program is built (the build setting
// BrandingPassPhrase). The publisher's branding tool must be built with the same value, or
// the branding files it writes cannot be read.
std::string_view BrandingPassPhrase();

}  // namespace pf
