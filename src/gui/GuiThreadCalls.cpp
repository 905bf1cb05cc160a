#include "gui/GuiThreadCalls.h"

#include <QMetaObject>
#include <QThread>

namespace pf {

GuiThreadCalls::GuiThreadCalls()
    : guiThread_(QThread::currentThread()), receiver_(std::make_unique<QObject>()) {}

GuiThreadCalls::~GuiThreadCalls() {
    Close();
}

bool GuiThreadCalls::OnGuiThread() const {
    return QThread::currentThread() == guiThread_;
}

bool GuiThreadCalls::Queue(std::function<void()> call) {
    const std::lock_guard lock(mutex_);
    if (!receiver_) {
        return false;
    }
    QMetaObject::invokeMethod(receiver_.get(), std::move(call), Qt::QueuedConnection);
    return true;
}

void GuiThreadCalls::Call(const std::function<void()>& call) {
    Call<bool>(
        [&call] {
            call();
            return true;
        },
        false);
}

void GuiThreadCalls::Post(std::function<void()> call) {
    Queue(std::move(call));
}

void GuiThreadCalls::Close() {
    std::unique_ptr<QObject> receiver;
    {
        const std::lock_guard lock(mutex_);
        receiver = std::move(receiver_);
    }
    // Deleting the receiver drops the calls queued for it: each waiting caller's promise goes
    // with its call, and the caller takes its fallback.
    receiver.reset();
}

void GuiThreadMessages::Warning(const std::string& text) {
    gui_.Call([&] { shown_.Warning(text); });
}

void GuiThreadMessages::Information(const std::string& text) {
    gui_.Call([&] { shown_.Information(text); });
}

bool GuiThreadMessages::Question(const std::string& text) {
    return gui_.Call<bool>([&] { return shown_.Question(text); }, false);
}

void GuiThreadMessages::Error(const std::string& text) {
    gui_.Call([&] { shown_.Error(text); });
}

bool GuiThreadLauncher::StartDetached(const std::string& program,
                                      const std::vector<std::string>& arguments) {
    return gui_.Call<bool>([&] { return launcher_.StartDetached(program, arguments); }, false);
}

}  // namespace pf
