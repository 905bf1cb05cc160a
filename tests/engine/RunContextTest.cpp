/*
 * Checks the text of log lines, the state a run starts from and the draw of indices without
 * repetition. A message passes through AddLogLine, which puts a stamp from the clock and locale
 * before it, writes out control characters and hands the line to the observer; clock and locale
 * are replaced here so that lines can be compared exactly. RunScope empties the output lists when
 * a run begins and ends, and normally clears Stop at the beginning. RemainingIndices is compared
 * step by step with a plain vector.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <algorithm>
#include <stdexcept>

#include "EngineTestSupport.h"
#include "engine/RemainingIndices.h"
#include "engine/RunJob.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using test::FixedTime;
using test::RecordingObserver;

TEST(LogTimeStamp, IsTheShortDateASpaceAndTheLongTimeWithoutTheZone) {
    // The long time format of each of these locales ends with the time zone's abbreviation.
    const struct {
        QLocale locale;
        std::string stamp;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "07.03.26 14:05:09"},
        {QLocale::c(), "7 Mar 2026 14:05:09"},
    };
    for (const auto& c : cases) {
        // Makes sure the locale's format has a zone to remove; without one the row would pass and
        // prove nothing.
        EXPECT_NE(c.locale.timeFormat(QLocale::LongFormat).indexOf(QLatin1Char('t')), -1);
        EXPECT_EQ(FormatLogTimeStamp(FixedTime(), c.locale), c.stamp) << c.stamp;
    }
    // Between the time and "PM" this locale puts a blank that depends on the Qt version.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const std::string stamp = FormatLogTimeStamp(FixedTime(), us);
    // Finding the text at position 0 is a prefix test. With the check of the last two characters
    // it leaves just the blank between them open.
    EXPECT_EQ(stamp.rfind("3/7/26 2:05:09", 0), 0u) << stamp;
    EXPECT_EQ(stamp.substr(stamp.size() - 2), "PM") << stamp;
}

// A zone may stand at either end and be one or several letters long. In "HH 'at the' mm t" the
// quoted letters are literal text, so removing each t would damage the words.
TEST(LogTimeStamp, TheZoneLeavesTheFormatWithItsBlankButQuotedLettersStay) {
    const struct {
        const char* format;
        const char* kept;
    } cases[] = {
        {"HH:mm:ss t", "HH:mm:ss"}, {"h:mm:ss AP tttt", "h:mm:ss AP"},
        {"t HH:mm:ss", "HH:mm:ss"}, {"HH 'at the' mm t", "HH 'at the' mm"},
        {"HH:mm:ss", "HH:mm:ss"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeFormatWithoutZone(QString::fromUtf8(c.format)).toStdString(), c.kept)
            << c.format;
    }
}

TEST(RunContext, BuildsWholeLinesFromTheClockAndFollowsIt) {
    RecordingObserver observer;
    RunContext context(observer, "/nonexistent");
    auto now = FixedTime();
    // The clock captures now by reference, so moving the variable moves the context's time.
    context.UseClock([&] { return now; });
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    context.UseLocale(us);

    context.AddLogLine(": Process completed");
    now += std::chrono::milliseconds(400);  // same second as far as the stamp goes
    context.AddLogLine(": second");
    // The time is now 2.4 seconds past the first line, so a stamp kept from that line would be
    // wrong.
    now += std::chrono::seconds(2);
    context.AddLogLine(": later");

    ASSERT_EQ(observer.lines.size(), 3u);
    const std::string first = FormatLogTimeStamp(FixedTime(), us);
    EXPECT_EQ(observer.lines[0], first + ": Process completed");
    EXPECT_EQ(observer.lines[1], first + ": second");
    EXPECT_EQ(observer.lines[2], FormatLogTimeStamp(now, us) + ": later");
    // Shows that the stamps really differ; otherwise the comparison above could not reveal a stale
    // one.
    EXPECT_NE(observer.lines[2].substr(0, first.size()), first);
}

// Line feed, carriage return and tab get their short escapes, other control bytes \x and two
// lower-case hex digits. DEL (7F) counts as a control byte, while bytes from 80 up pass unchanged
// because they may be letters.
TEST(RunContext, ControlCharactersOfAMessageAreWrittenOutSoEachLineStaysOne) {
    const struct {
        // A std::string with a given length lets a row hold a NUL; "nul\0.txt" is 8 bytes.
        std::string name;
        std::string shown;
    } cases[] = {
        {"a\nb.txt", "a\\nb.txt"},
        {"a\r\nb.txt", "a\\r\\nb.txt"},
        {"tab\there.txt", "tab\\there.txt"},
        {std::string("nul\0.txt", 8), "nul\\x00.txt"},
        {"\x01x\x1F\x1B[2J.txt", "\\x01x\\x1f\\x1b[2J.txt"},
        {"del\x7F.txt", "del\\x7f.txt"},
        // Letters of any encoding and a backslash of a name stay as they are.
        {"caf\xC3\xA9 \xE9t\xE9 back\\slash.txt", "caf\xC3\xA9 \xE9t\xE9 back\\slash.txt"},
    };
    RecordingObserver observer;
    RunContext context(observer, "/nonexistent");
    context.UseClock(FixedTime);
    context.UseLocale(QLocale::c());
    for (const auto& c : cases) {
        context.AddLogLine(": Creating copy 1 of " + c.name);
    }
    // Must hold before the lines are indexed, and shows that no name was split into two lines.
    ASSERT_EQ(observer.lines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(observer.lines[i], test::FixedStamp() + ": Creating copy 1 of " + cases[i].shown)
            << cases[i].shown;
    }
}

TEST(RunContext, AStartClearsStopAndOutputsAndTheContextRunsAgainAfterwards) {
    test::TempDir dir;
    test::TestRun run(dir.path());
    RunContext& context = run.context;
    // Leftovers of an earlier run, which the scope has to clear.
    context.StopRequested = true;
    context.SwapOutputs = {"old"};
    context.SynonymOutputs = {"old"};
    JobSettings settings;  // no action: the run only starts and ends
    {
        RunScope scope(context);
        EXPECT_FALSE(context.Stopped());
        EXPECT_TRUE(context.SwapOutputs.empty());
        EXPECT_TRUE(context.SynonymOutputs.empty());
        context.SwapOutputs = {"written"};
    }
    EXPECT_TRUE(context.SwapOutputs.empty());
    RunJob(settings, {}, context);  // the context can run again afterwards

    // Cleared by the caller that hands the run over: a Stop before the run starts stops it.
    context.ClearStopBeforeRun();
    context.StopRequested = true;
    {
        // The caller has already done the clearing, so this scope leaves the flag alone and the
        // Stop set just before it survives.
        RunScope scope(context);
        EXPECT_TRUE(context.Stopped());
    }
    // Once only: the next run clears the flag itself again.
    RunScope scope(context);
    // The flag was still set from above, so a false here means that this scope cleared it.
    EXPECT_FALSE(context.Stopped());
}

// The draw without repetition must hand out exactly what erasing from a list would.
TEST(RemainingIndices, TakesTheSameEntriesAsErasingFromAList) {
    for (const std::size_t size : {1u, 2u, 7u, 64u, 100u, 1000u}) {
        RemainingIndices remaining;
        remaining.Reset(size);
        // Seeding with the size makes a failure repeatable.
        FastRandom random(size);
        // Reset is called once per size, so the later rounds also test the state that Restore
        // leaves behind.
        for (int round = 0; round < 3; ++round) {
            std::vector<std::size_t> model(size);
            for (std::size_t i = 0; i < size; ++i) {
                model[i] = i;
            }
            std::vector<std::size_t> taken;
            // The first round empties the set, the others take just over half, such as 4 of 7. For
            // size 1 that is 1, so the draws never exceed the size.
            const std::size_t draws = round == 0 ? size : size / 2 + 1;
            for (std::size_t d = 0; d < draws; ++d) {
                ASSERT_EQ(remaining.Count(), model.size());
                // A rank counts the indices still left in ascending order: once 2 is taken from 0
                // to 6, rank 2 means index 3.
                const auto rank = static_cast<std::size_t>(random.Below(model.size()));
                const std::size_t expected = model[rank];
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(rank));
                ASSERT_EQ(remaining.TakeAt(rank), expected) << "size " << size;
                taken.push_back(expected);
            }
            // Indices go back in the order they were drawn, so Restore must not expect them
            // sorted.
            for (const std::size_t index : taken) {
                remaining.Restore(index);
            }
            ASSERT_EQ(remaining.Count(), size);
        }
    }
}

TEST(RemainingIndices, RefusesARankBeyondTheRemainingOnes) {
    RemainingIndices remaining;
    remaining.Reset(2);
    remaining.TakeAt(1);
    // One index is left, so rank 1 equals the count and is refused. The failed call must take
    // nothing, which the next line confirms by still getting index 0.
    EXPECT_THROW(remaining.TakeAt(1), std::out_of_range);
    EXPECT_EQ(remaining.TakeAt(0), 0u);
    EXPECT_EQ(remaining.Count(), 0u);
}

}  // namespace
}  // namespace pf
