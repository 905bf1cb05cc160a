#pragma once

// The program's message box, msgMain, as the libraries see it. The window shows these with
// QMessageBox; the command line prints them; tests record and answer them. Texts are the
// program's 8-bit bytes.

#include <exception>
#include <optional>
#include <string>

namespace pf {

class UserMessages {
public:
    virtual ~UserMessages() = default;
    virtual void Warning(const std::string& text) = 0;      // a failed check, one OK button
    virtual void Information(const std::string& text) = 0;  // one OK button
    virtual bool Question(const std::string& text) = 0;     // OK and Cancel; true for OK
    virtual void Error(const std::string& text) = 0;        // a failure, one OK button
};

// What to tell the user of whatever `body` threw: an exception's own message, or a general one
// for anything else; nothing when it returned.
template <typename Body>
std::optional<std::string> FailureOf(Body&& body) {
    try {
        body();
        return std::nullopt;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "An unexpected error occurred.";
    }
}

}  // namespace pf
