#pragma once

// Recording stand-ins for the message box, the program launcher and the store of the last news
// id, shared by the service tests and the news window test.

#include <deque>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/ProgramLauncher.h"
#include "common/UserMessages.h"
#include "services/PublisherServices.h"

namespace pf::test::services {

class RecordingMessages : public UserMessages {
public:
    struct Shown {
        std::string kind;  // "warning", "information", "question", "error"
        std::string text;
        bool operator==(const Shown&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Shown& shown) {
            return out << shown.kind << ": " << shown.text;
        }
    };

    void Warning(const std::string& text) override { shown.push_back({"warning", text}); }
    void Information(const std::string& text) override { shown.push_back({"information", text}); }
    void Error(const std::string& text) override { shown.push_back({"error", text}); }
    bool Question(const std::string& text) override {
        shown.push_back({"question", text});
        if (answers.empty()) {
            throw std::logic_error("unexpected question: " + text);
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& message : shown) {
            texts.push_back(message.text);
        }
        return texts;
    }

    std::vector<Shown> shown;
    std::deque<bool> answers;  // the answers to the next questions, in order
};

class RecordingLauncher : public ProgramLauncher {
public:
    struct Launch {
        std::string program;
        std::vector<std::string> arguments;
    };
    bool StartDetached(const std::string& program,
                       const std::vector<std::string>& arguments) override {
        launches.push_back({program, arguments});
        return true;
    }
    std::vector<Launch> launches;
};

class MemoryLastNewsIdStore : public LastNewsIdStore {
public:
    std::string ReadLastNewsId() override {
        ++reads;
        return value;
    }
    void StoreLastNewsId(const std::string& newsId) override {
        value = newsId;
        stored.push_back(newsId);
    }
    std::string value;
    std::vector<std::string> stored;
    int reads = 0;
};

}  // namespace pf::test::services
