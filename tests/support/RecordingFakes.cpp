/*
 * Keeps what the code under test would show or start, for the test to check later. Message calls
 * go through Record, which stores the message and then runs the test's callback; a question
 * afterwards takes the front answer of the queue. Program starts are stored as launches and report
 * the preset result.
 */
#include "support/RecordingFakes.h"

#include <stdexcept>

namespace pf::test {

std::ostream& operator<<(std::ostream& out, const RecordingMessages::Message& message) {
    // Indexed by the value of Kind, so the names must keep the enum's order: Question is 2,
    // "question".
    static const char* const kNames[] = {"warning", "information", "question", "error"};
    return out << kNames[static_cast<int>(message.kind)] << ": " << message.text;
}

void RecordingMessages::Record(Kind kind, const std::string& text) {
    messages.push_back({kind, text});
    if (onMessage) {
        onMessage(messages.back());
    }
}

void RecordingMessages::Warning(const std::string& text) {
    Record(Kind::Warning, text);
}

void RecordingMessages::Information(const std::string& text) {
    Record(Kind::Information, text);
}

void RecordingMessages::Error(const std::string& text) {
    Record(Kind::Error, text);
}

bool RecordingMessages::Question(const std::string& text) {
    // The callback runs in here, before the queue is looked at, so it can still queue the answer.
    Record(Kind::Question, text);
    if (questionAnswers.empty()) {
        throw std::logic_error("unexpected question: " + text);
    }
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

std::vector<std::string> RecordingMessages::Texts() const {
    std::vector<std::string> texts;
    for (const auto& message : messages) {
        texts.push_back(message.text);
    }
    return texts;
}

bool RecordingLauncher::StartDetached(const std::string& program,
                                      const std::vector<std::string>& arguments) {
    launches.push_back({program, arguments});
    return result;
}

bool RecordingLauncher::StartWatched(const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     std::function<void(int exitCode)> failed) {
    const bool started = StartDetached(program, arguments);
    // A refused start stays in launches but adds no watcher, so indexes into the two lists can
    // differ.
    if (started) {
        watchers.push_back(std::move(failed));
    }
    return started;
}

}  // namespace pf::test
