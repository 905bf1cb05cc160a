#pragma once

// What a run and a folder scan talk to: the main window or the command line. Both run on a
// thread of their own, and every call comes from that thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/JobSettings.h"

namespace pf {

// How far the whole job is: every article and copy of every stage it will write, counted
// together, so that one gauge runs from 0 to 100 % once over a run of several stages.
struct RunProgress {
    std::int64_t done = 0;
    std::int64_t total = 0;
    // Unknown until enough of the job is done to tell.
    std::optional<std::chrono::seconds> timeLeft;
};

class RunObserver {
public:
    virtual ~RunObserver() = default;
    // One whole log line: time stamp then the message (which begins with ": ").
    virtual void AddLogLine(const std::string& line) = 0;
    virtual void SetGaugeMaximum(std::int64_t maximum) = 0;
    virtual void SetGaugePosition(std::int64_t position) = 0;
    // The share of the whole job done, each time an article or a copy is finished.
    virtual void SetRunProgress(const RunProgress& /*progress*/) {}
    // What the run could not do and went on without (an article left out, a synonym list that
    // gives nothing), told as it is logged: the message without its ": ". A command line says
    // it on standard error too, where a script looks for failures.
    virtual void ReportProblem(const std::string& /*message*/) {}
    // A sentence about the run as a whole that is not a line of its log (how much of the
    // articles the synonym list covered), once, as the run ends: a window shows it in its
    // status, the command line on standard error.
    virtual void ShowRunSummary(const std::string& /*summary*/) {}
    // A point where what the run reported so far makes a whole picture (a line and the gauge
    // that goes with it): a window may show it now.
    virtual void ServiceUserInterface() = 0;
};

class ScanObserver {
public:
    virtual ~ScanObserver() = default;
    virtual void AddRow(SourceArticle row) = 0;
    virtual void ServiceUserInterface() = 0;
    // Checked at every entry; true ends the scan early, keeping the rows so far.
    virtual bool CancelRequested() const { return false; }
};

}  // namespace pf
