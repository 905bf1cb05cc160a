/*
 * Formats byte counts, rates and times as short text for a download's progress. Counts and rates
 * share one scaling path, which picks a unit and then the number of decimals, both with the coming
 * rounding in mind. DownloadProgressText joins the parts and leaves out the total when it is 0 and
 * the time left when there is none to show.
 */
#include "model/TransferText.h"

#include <cmath>
#include <cstdio>

namespace pf {

namespace {

std::string Scaled(double value, const char* unit) {
    char text[32];
    // The bounds are where rounding would add a digit ("9.996" is "10.0", not "10.00").
    const char* format = value < 9.995 ? "%.2f %s" : value < 99.95 ? "%.1f %s" : "%.0f %s";
    std::snprintf(text, sizeof text, format, value, unit);
    return text;
}

std::string ScaledBytes(double bytes, const char* suffix) {
    static const char* const kUnits[] = {"kB", "MB", "GB", "TB"};
    if (bytes < 1000) {
        // The cast drops a fraction, so a rate of 999.7 reads "999 B/s".
        return std::to_string(static_cast<int>(bytes)) + " B" + suffix;
    }
    // 1500 bytes become 1.5 and print as "1.50 kB"; 999600 bytes become 999.6, then 0.9996, and
    // print as "1.00 MB".
    double value = bytes / 1000;
    std::size_t unit = 0;
    // 999.6 kB would print as "1000 kB": move up before rounding does.
    while (value >= 999.5 && unit + 1 < std::size(kUnits)) {
        value /= 1000;
        ++unit;
    }
    return Scaled(value, (std::string(kUnits[unit]) + suffix).c_str());
}

}  // namespace

std::string ByteCountText(std::uint64_t bytes) {
    return ScaledBytes(static_cast<double>(bytes), "");
}

std::string RateText(double bytesPerSecond) {
    // A rate that is NaN, infinite or negative shows as "0 B/s".
    return ScaledBytes(std::isfinite(bytesPerSecond) && bytesPerSecond > 0 ? bytesPerSecond : 0,
                       "/s");
}

std::optional<std::string> DurationText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 99 * 3600) {
        return std::nullopt;
    }
    // Rounded before the split into units, so 59.6 is 60 and reads "1 min 00 s", not "60 s".
    const long total = std::lround(seconds);
    char text[32];
    if (total < 60) {
        std::snprintf(text, sizeof text, "%ld s", total);
    } else if (total < 3600) {
        std::snprintf(text, sizeof text, "%ld min %02ld s", total / 60, total % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld h %02ld min", total / 3600, (total % 3600) / 60);
    }
    return text;
}

std::string DownloadProgressText(const DownloadProgress& progress) {
    std::string text = ByteCountText(progress.doneBytes);
    if (progress.totalBytes > 0) {
        text += " of " + ByteCountText(progress.totalBytes);
    }
    text += ", " + RateText(progress.bytesPerSecond);
    if (const auto left =
            progress.secondsLeft ? DurationText(*progress.secondsLeft) : std::nullopt) {
        text += ", " + *left + " left";
    }
    return text;
}

}  // namespace pf
