#pragma once

// What a run and a folder scan talk to: the main window or the command line.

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
    // Lets the window process its pending events. Called at the points where the run services
    // the user interface; an implementation may skip calls that come sooner than ~20 ms.
    virtual void ServiceUserInterface() = 0;
    // Called every few milliseconds while the run waits for its worker threads, at no fixed
    // point of the run: a window processes its events here; nothing else needs to.
    virtual void WaitForWork() {}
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
