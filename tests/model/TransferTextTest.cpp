/*
 * Checks the wording of byte counts, rates, remaining times and the progress line that joins them.
 */
#include "model/TransferText.h"

#include <gtest/gtest.h>

#include <limits>

namespace pf {
namespace {

TEST(TransferText, SizesInDecimalUnitsWithThreeDigits) {
    // Rounding to three digits may change the form: 9996 is 9.996 kB and becomes 10.0, while
    // 999'600 is 999.6 kB, rounds to 1000 and moves up to 1.00 MB.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 B"},           {999, "999 B"},          {1000, "1.00 kB"},
        {1536, "1.54 kB"},    {9996, "10.0 kB"},       {99'960, "100 kB"},
        {999'600, "1.00 MB"}, {267'954'768, "268 MB"}, {1'200'000'000, "1.20 GB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(ByteCountText(bytes), text) << bytes;
    }
    EXPECT_EQ(RateText(2'400'000), "2.40 MB/s");
    EXPECT_EQ(RateText(std::numeric_limits<double>::quiet_NaN()), "0 B/s");
}

TEST(TransferText, TimesLeftInSecondsMinutesOrHours) {
    EXPECT_EQ(DurationText(4.6), "5 s");
    EXPECT_EQ(DurationText(200), "3 min 20 s");
    EXPECT_EQ(DurationText(3900), "1 h 05 min");
    // An infinite, negative or very long time gives no text at all, so callers have to handle an
    // empty result.
    EXPECT_FALSE(DurationText(std::numeric_limits<double>::infinity()).has_value());
    EXPECT_FALSE(DurationText(-1).has_value());
    EXPECT_FALSE(DurationText(100 * 3600).has_value());
}

TEST(TransferText, ADownloadsProgressSaysWhatIsKnown) {
    DownloadProgress progress;
    progress.doneBytes = 120'000'000;
    progress.totalBytes = 268'000'000;
    progress.bytesPerSecond = 24'500'000;
    progress.secondsLeft = 6.04;
    EXPECT_EQ(DownloadProgressText(progress), "120 MB of 268 MB, 24.5 MB/s, 6 s left");
    // A total of 0 stands for an unknown size, which drops the "of" part.
    progress.totalBytes = 0;
    progress.secondsLeft.reset();
    EXPECT_EQ(DownloadProgressText(progress), "120 MB, 24.5 MB/s");
}

}  // namespace
}  // namespace pf
