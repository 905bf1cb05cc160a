#pragma once

// Calls from the threads beside the window onto the GUI thread, where every widget, message
// box and modal window lives. A request that asks the user a question waits for the answer on
// its own thread; the GUI thread never waits for it.

#include <QObject>
#include <QThread>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/ProgramLauncher.h"
#include "common/UserMessages.h"

namespace pf {

class GuiThreadCalls {
public:
    // Made on the GUI thread.
    GuiThreadCalls();
    ~GuiThreadCalls();
    GuiThreadCalls(const GuiThreadCalls&) = delete;
    GuiThreadCalls& operator=(const GuiThreadCalls&) = delete;

    // Runs call on the GUI thread and returns what it returns (or throws what it throws); at
    // once when called there. After Close(), and for a call still waiting when Close() comes,
    // returns fallback without running it.
    template <typename Result>
    Result Call(std::function<Result()> call, Result fallback);
    void Call(const std::function<void()>& call);

    // Runs call on the GUI thread later, without waiting; dropped after Close().
    void Post(std::function<void()> call);

    // The window goes: calls waiting get their fallback, later ones do nothing.
    void Close();

private:
    bool OnGuiThread() const;
    // Queues the call on the GUI thread; false once closed.
    bool Queue(std::function<void()> call);

    QThread* const guiThread_;
    std::mutex mutex_;
    std::unique_ptr<QObject> receiver_;
};

template <typename Result>
Result GuiThreadCalls::Call(std::function<Result()> call, Result fallback) {
    if (OnGuiThread()) {
        return call();
    }
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> answer = promise->get_future();
    if (!Queue([promise, call = std::move(call)] {
            try {
                promise->set_value(call());
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        })) {
        return fallback;
    }
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return fallback;  // the window went before it could answer
    }
}

// The window's message boxes for the threads beside it.
class GuiThreadMessages : public UserMessages {
public:
    GuiThreadMessages(GuiThreadCalls& gui, UserMessages& shown) : gui_(gui), shown_(shown) {}
    void Warning(const std::string& text) override;
    void Information(const std::string& text) override;
    bool Question(const std::string& text) override;  // false once the window is gone
    void Error(const std::string& text) override;

private:
    GuiThreadCalls& gui_;
    UserMessages& shown_;
};

// The window's program launcher for the threads beside it.
class GuiThreadLauncher : public ProgramLauncher {
public:
    GuiThreadLauncher(GuiThreadCalls& gui, ProgramLauncher& launcher)
        : gui_(gui), launcher_(launcher) {}
    bool StartDetached(const std::string& program,
                       const std::vector<std::string>& arguments) override;

private:
    GuiThreadCalls& gui_;
    ProgramLauncher& launcher_;
};

}  // namespace pf
