#pragma once

// What a run and a folder scan talk to: the main window or the command line. Both run on a
// thread of their own, and every call comes from that thread.

#include <cstdint>
#include <string>

#include "engine/JobSettings.h"

namespace pf {

class RunObserver {
public:
    virtual ~RunObserver() = default;
    // One whole log line: time stamp then the message (which begins with ": ").
    virtual void AddLogLine(const std::string& line) = 0;
    virtual void SetGaugeMaximum(std::int64_t maximum) = 0;
    virtual void SetGaugePosition(std::int64_t position) = 0;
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
