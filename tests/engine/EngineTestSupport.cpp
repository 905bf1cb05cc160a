/*
 * Builds the fixed surroundings in which the engine tests run. TestRun connects a recording
 * observer, a random source, a standing clock and the C locale to one context, so that a log line
 * can be predicted to the last character. FixedTime is the one source of the moment: the clock and
 * the expected stamp both come from it, and Messages uses that stamp to check and strip each line.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace pf::test {

Files FilesIn(const std::filesystem::path& folder) {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = ReadBytes(entry.path());
    }
    return files;
}

std::chrono::system_clock::time_point FixedTime() {
    // QDateTime takes the date and time as local time, so the instant itself depends on the
    // machine's time zone.
    const QDateTime local(QDate(2026, 3, 7), QTime(14, 5, 9));
    return std::chrono::system_clock::time_point(
        std::chrono::milliseconds(local.toMSecsSinceEpoch()));
}

std::string FixedStamp() {
    return FormatLogTimeStamp(FixedTime(), QLocale::c());
}

std::filesystem::path UnreadableFile(const std::filesystem::path& at) {
    std::filesystem::create_directories(at.parent_path());
    // Creating the link fails if something already exists at that path, so each call needs a fresh
    // name.
    std::filesystem::create_symlink("/proc/self/mem", at);
    return at;
}

std::string Logged(const std::string& message) {
    return FixedStamp() + message;
}

// Members are built in the order of their declaration: the observer exists before the context
// receives a reference to it, and random is filled before the body tests it.
TestRun::TestRun(const std::filesystem::path& appFolder, std::unique_ptr<RandomSource> source)
    : random(std::move(source)), context(observer, appFolder) {
    if (random) {
        context.UseRandomSource(*random);
    }
    context.UseClock([] { return FixedTime(); });
    context.UseLocale(QLocale::c());
}

std::vector<std::string> TestRun::Messages() const {
    const std::string stamp = FixedStamp();
    std::vector<std::string> messages;
    for (const std::string& line : observer.lines) {
        EXPECT_EQ(line.substr(0, stamp.size()), stamp) << line;
        // substr throws when its start lies beyond the end. The limit turns a line shorter than
        // the stamp into an empty message, and the failed expectation above reports it.
        messages.push_back(line.substr(std::min(stamp.size(), line.size())));
    }
    return messages;
}

SynonymCopyFixture::SynonymCopyFixture() {
    // The run member is already constructed with the path of "app" by now; both folders are made
    // only here, before the test body starts.
    std::filesystem::create_directory(dir / "out");
    std::filesystem::create_directory(dir / "app");
    settings.OutputFolder = (dir / "out").string();
    settings.Synonym = true;
}

std::string SynonymCopyFixture::Article(const std::string& bytes, const std::string& name) const {
    return dir.Write("in/" + name, bytes).string();
}

std::string SynonymCopyFixture::Out(const std::string& name) const {
    return ReadBytes(dir / "out" / name);
}

}  // namespace pf::test
