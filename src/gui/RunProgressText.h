#pragma once

// The words beside the run's gauge: how far the whole job is ("1,234 of 20,000"), the time it
// still needs, and where a run that ended early stood.

#include <QLocale>
#include <QString>
#include <chrono>

#include "engine/RunObserver.h"

namespace pf {

// "about 40 s left", "about 2 min left", "about 1 h 5 min left": rounded, since the figure
// is an estimate that changes with every article.
QString TimeLeftText(std::chrono::seconds left);

// "1,234 of 20,000, about 2 min left", the numbers grouped as the locale writes them; without
// the time while it is unknown.
QString ProgressText(const RunProgress& progress, const QLocale& locale);

// How the run ended, for the line beside the gauge once it is over.
enum class RunEnd { Completed, Stopped, Failed };

// "20,000 of 20,000, done", "Stopped at 1,234 of 20,000", "Failed at 1,234 of 20,000".
QString RunEndText(RunEnd end, const RunProgress& progress, const QLocale& locale);

}  // namespace pf
