/*
 * Turns a run's figures into short English phrases, in which the done and total counts follow the
 * locale. ProgressText and RunEndText both build on OfTotal, and ProgressText adds TimeLeftText's
 * rounded estimate while the run is unfinished.
 */
#include "gui/RunProgressText.h"

#include <algorithm>

namespace pf {

namespace {

QString OfTotal(const RunProgress& progress, const QLocale& locale) {
    return QStringLiteral("%1 of %2")
        .arg(locale.toString(static_cast<qlonglong>(progress.done)),
             locale.toString(static_cast<qlonglong>(progress.total)));
}

}  // namespace

QString TimeLeftText(std::chrono::seconds left) {
    // A negative estimate counts as zero, which the next step shows as 10 s.
    const long long seconds = std::max<long long>(left.count(), 0);
    if (seconds < 60) {
        // Tens of seconds: a count that ticks down every second reads as false precision.
        const long long tens = std::max<long long>((seconds + 5) / 10 * 10, 10);
        // 57 s rounds to 60 and so reads as a minute, while 52 s gives 50.
        return tens >= 60 ? QStringLiteral("about 1 min left")
                          : QStringLiteral("about %1 s left").arg(tens);
    }
    // Rounded to the nearest minute before the hours are split off, so the rest stays below 60:
    // 3,570 s is 60 minutes and shows as 1 h, and 3,900 s as 1 h 5 min.
    const long long minutes = (seconds + 30) / 60;
    if (minutes < 60) {
        return QStringLiteral("about %1 min left").arg(minutes);
    }
    const long long hours = minutes / 60;
    const long long rest = minutes % 60;
    return rest == 0 ? QStringLiteral("about %1 h left").arg(hours)
                     : QStringLiteral("about %1 h %2 min left").arg(hours).arg(rest);
}

QString ProgressText(const RunProgress& progress, const QLocale& locale) {
    QString text = OfTotal(progress, locale);
    if (progress.timeLeft && progress.done < progress.total) {
        text += QStringLiteral(", ") + TimeLeftText(*progress.timeLeft);
    }
    return text;
}

QString RunEndText(RunEnd end, const RunProgress& progress, const QLocale& locale) {
    switch (end) {
        case RunEnd::Completed:
            return OfTotal(progress, locale) + QStringLiteral(", done");
        case RunEnd::Stopped:
            return QStringLiteral("Stopped at ") + OfTotal(progress, locale);
        case RunEnd::Failed:
            return QStringLiteral("Failed at ") + OfTotal(progress, locale);
    }
    return {};
}

}  // namespace pf
