#pragma once

namespace pf {

// The program's version text, shown in the caption and the About box and compared with the
// version that the update server offers.
inline constexpr const char* kCurrentVersion = "2.0";

}  // namespace pf
