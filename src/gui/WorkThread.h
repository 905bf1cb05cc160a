#pragma once

// One piece of the window's long work (a run, a report) on a thread beside the GUI thread.
// What the work posts runs on the GUI thread in the order posted, through Qt's queued calls:
// the window never waits for the work and never processes its events by hand.

#include <QObject>
#include <functional>
#include <memory>
#include <stop_token>

#include "common/WorkerThreads.h"

namespace pf {

class WorkThread : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(std::stop_token stop)>;

    explicit WorkThread(QObject* parent = nullptr);
    // Asks the work to stop and waits for its thread. The work must never wait for the GUI
    // thread, so this wait is short.
    ~WorkThread() override;
    WorkThread(const WorkThread&) = delete;
    WorkThread& operator=(const WorkThread&) = delete;

    // Starts work on a thread of its own once the last one has ended (waiting for it); false
    // when the system could not start a thread.
    bool Start(Work work);
    // The work's stop token says stop.
    void RequestStop();
    // Waits for the thread of the last work to end.
    void Join();

    // Runs call on the GUI thread after what was posted before it; dropped when this object is
    // gone first. Safe from any thread.
    void Post(std::function<void()> call);

private:
    std::unique_ptr<WorkerThreads> thread_;
};

}  // namespace pf
