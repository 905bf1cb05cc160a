#pragma once

// Sizes, rates and times as a download's progress shows them to the user.

#include <cstdint>
#include <optional>
#include <string>

#include "model/DownloadProgress.h"

namespace pf {

// "512 B", "1.5 kB", "268 MB", "1.20 GB": decimal units, as the hub states its files' sizes,
// three significant digits.
std::string ByteCountText(std::uint64_t bytes);

// "2.4 MB/s".
std::string RateText(double bytesPerSecond);

// "5 s", "3 min 20 s", "1 h 05 min"; none for a time too long or not known.
std::optional<std::string> DurationText(double seconds);

// "120 MB of 268 MB, 24.5 MB/s, 6 s left": a download's bytes, rate and time left as far as
// they are known.
std::string DownloadProgressText(const DownloadProgress& progress);

}  // namespace pf
