#pragma once

// Recording stand-ins for the GUI-free interfaces that reach the user or the machine: the
// message box and the program launcher. Library tests and window tests use the same ones.

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/ProgramLauncher.h"
#include "common/UserMessages.h"

namespace pf::test {

// msgMain: records every box. A question takes the next queued answer; a question nobody
// queued an answer for is a fault of the test (or of the code) and throws, so it cannot
// pass unnoticed.
class RecordingMessages : public UserMessages {
public:
    enum class Kind { Warning, Information, Question, Error };
    struct Message {
        Kind kind;
        std::string text;
        bool operator==(const Message&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Message& message);
    };

    void Warning(const std::string& text) override;
    void Information(const std::string& text) override;
    bool Question(const std::string& text) override;
    void Error(const std::string& text) override;

    std::vector<Message> messages;
    std::deque<bool> questionAnswers;  // the answers to the next questions, in order
    // Runs after each box is recorded, as a user would act while it is open.
    std::function<void(const Message&)> onMessage;

    // The texts only, in order.
    std::vector<std::string> Texts() const;
    void Clear() { messages.clear(); }

private:
    void Record(Kind kind, const std::string& text);
};

// Records each program start instead of starting it; `result` is what the start reports.
class RecordingLauncher : public ProgramLauncher {
public:
    struct Launch {
        std::string program;
        std::vector<std::string> arguments;
    };
    bool StartDetached(const std::string& program,
                       const std::vector<std::string>& arguments) override;
    // Recorded as a launch; a test ends the program with an exit code through watchers.
    bool StartWatched(const std::string& program, const std::vector<std::string>& arguments,
                      std::function<void(int exitCode)> failed) override;

    std::vector<Launch> launches;
    bool result = true;
    // What each watched launch calls once its program fails, in the order started.
    std::vector<std::function<void(int exitCode)>> watchers;
};

}  // namespace pf::test
