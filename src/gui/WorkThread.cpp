/*
 * Holds at most one worker at a time and brings calls back to the GUI thread through this object's
 * event queue.
 */
#include "gui/WorkThread.h"

#include <QMetaObject>

namespace pf {

WorkThread::WorkThread(QObject* parent) : QObject(parent) {}

WorkThread::~WorkThread() {
    RequestStop();
    Join();
}

bool WorkThread::Start(Work work) {
    Join();
    thread_ = std::make_unique<WorkerThreads>(
        1, [work = std::move(work)](std::stop_token stop, std::size_t) { work(stop); });
    if (thread_->Started() == 0) {
        // Without a holder, RequestStop and Join do nothing after a failed start.
        thread_.reset();
        return false;
    }
    return true;
}

void WorkThread::RequestStop() {
    if (thread_) {
        thread_->RequestStop();
    }
}

void WorkThread::Join() {
    if (thread_) {
        thread_->Join();
        thread_.reset();
    }
}

void WorkThread::Post(std::function<void()> call) {
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

}  // namespace pf
