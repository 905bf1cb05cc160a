#include "engine/RunContext.h"

#include <QDateTime>
#include <algorithm>
#include <stdexcept>
#include <thread>

namespace pf {

QString TimeFormatWithoutZone(const QString& format) {
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('t')) {
            continue;
        }
        kept += c;
    }
    return kept.trimmed();
}

std::string FormatLogTimeStamp(std::chrono::system_clock::time_point when, const QLocale& locale) {
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(milliseconds);
    const QString stamp =
        locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
        locale.toString(local.time(),
                        TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
    return stamp.toLocal8Bit().toStdString();
}

RunContext::RunContext(RunObserver& observer, std::filesystem::path appFolder)
    : observer_(observer),
      appFolder_(std::move(appFolder)),
      clock_([] { return std::chrono::system_clock::now(); }),
      locale_(QLocale::system()) {}

RunContext::~RunContext() = default;

void RunContext::AddLogLine(std::string_view message) {
    const auto now = clock_();
    const std::int64_t second =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    if (second != lastStampSecond_) {
        lastStamp_ = FormatLogTimeStamp(now, locale_);
        lastStampSecond_ = second;
    }
    std::string line;
    line.reserve(lastStamp_.size() + message.size());
    line.append(lastStamp_);
    line.append(message);
    observer_.AddLogLine(line);
}

RandomSource& RunContext::RandomFor(FastRandom& own, std::uint64_t stage, std::uint64_t item,
                                    std::uint64_t copy) const {
    if (injected_ != nullptr) {
        return *injected_;
    }
    own.Seed(DeriveSeed(seed_, stage, item, copy));
    return own;
}

std::size_t RunContext::Workers() const {
    if (injected_ != nullptr) {
        return 1;  // one fixed sequence of draws is only fixed in one order
    }
    if (workers_ > 0) {
        return workers_;
    }
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

RunScope::RunScope(RunContext& context) : context_(context) {
    if (context_.running_) {
        throw std::runtime_error("A run is already in progress");
    }
    context_.running_ = true;
    context_.SwapOutputs.clear();
    context_.SynonymOutputs.clear();
    context_.StopRequested.store(false);
    context_.wordLists_.Clear();
    context_.seed_ = context_.fixedSeed_ ? *context_.fixedSeed_ : EntropySeed();
    context_.nextSynonymArticle_ = 0;
}

RunScope::~RunScope() {
    context_.SwapOutputs.clear();
    context_.SynonymOutputs.clear();
    context_.wordLists_.Clear();
    context_.running_ = false;
}

}  // namespace pf
