#pragma once

// Edit fields that hold the program's bytes. A text set by the program (from a settings file,
// a dialog) is kept byte for byte, whatever its encoding, until the user edits the field; only
// then is the shown text encoded again.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <optional>
#include <string>

#include "common/Encoding.h"

namespace pf {

class ByteLineEdit : public QLineEdit {
public:
    explicit ByteLineEdit(QWidget* parent = nullptr);
    void SetBytes(const std::string& bytes);
    std::string Bytes() const;

private:
    std::string bytes_;
    bool edited_ = false;
};

// Multi-line: the bytes use CR LF between lines; a line break typed by the user is kept as
// CR LF too. Tab moves the focus on, as in any other field, so a keyboard user is never held
// in the memo; Ctrl+Tab types a tab character.
class ByteMemo : public QPlainTextEdit {
public:
    explicit ByteMemo(QWidget* parent = nullptr);
    // Text of no particular file: shown as UTF-8 when it is, otherwise as Windows-1252; typed
    // text is kept as UTF-8.
    void SetBytes(const std::string& bytes);
    // Text of a file in `fileEncoding`: shown decoded in it, and typed text kept in it.
    void SetBytes(const std::string& bytes, TextEncoding fileEncoding);
    // Throws std::invalid_argument, naming the letter, when typed text holds a letter that the
    // encoding of the file it came from cannot hold.
    std::string Bytes() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string bytes_;
    std::optional<TextEncoding> fileEncoding_;
    bool edited_ = false;
    bool settingText_ = false;
};

}  // namespace pf
