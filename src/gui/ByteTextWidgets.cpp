/*
 * Keeps a field's original bytes beside its shown text, so that text the user has not touched
 * comes back unchanged even where decoding and encoding would alter it. SetBytes stores the bytes
 * and clears edited_, an edit sets it, and Bytes then returns either the stored bytes or the shown
 * text encoded anew. The memo also remembers the encoding of the source file and refuses typed
 * letters that do not fit it.
 */
#include "gui/ByteTextWidgets.h"

#include <QKeyEvent>
#include <stdexcept>

#include "gui/QtText.h"

namespace pf {

namespace {

// The first letter of `text` that `encoding` has no place for.
QString FirstLetterNotIn(const QString& text, TextEncoding encoding) {
    // Goes by whole code points, so an emoji made of two UTF-16 units is tested and named as one
    // letter.
    for (const char32_t letter : text.toStdU32String()) {
        if (!EncodeText(std::u32string_view(&letter, 1), encoding)) {
            return QString::fromUcs4(&letter, 1);
        }
    }
    return {};
}

}  // namespace

ByteLineEdit::ByteLineEdit(QWidget* parent) : QLineEdit(parent) {
    // textEdited comes only from the user, never from setText.
    connect(this, &QLineEdit::textEdited, this, [this] { edited_ = true; });
}

void ByteLineEdit::SetBytes(const std::string& bytes) {
    bytes_ = bytes;
    edited_ = false;
    setText(BytesToDisplay(bytes));
}

std::string ByteLineEdit::Bytes() const {
    return edited_ ? DisplayToBytes(text()) : bytes_;
}

ByteMemo::ByteMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!settingText_) {
            edited_ = true;
        }
    });
}

void ByteMemo::SetBytes(const std::string& bytes) {
    // setPlainText emits textChanged just as typing does; the flag keeps that from counting as an
    // edit.
    settingText_ = true;
    setPlainText(MultiLineBytesToDisplay(bytes));
    settingText_ = false;
    bytes_ = bytes;
    fileEncoding_.reset();
    edited_ = false;
}

void ByteMemo::SetBytes(const std::string& bytes, TextEncoding fileEncoding) {
    settingText_ = true;
    setPlainText(MultiLineBytesToDisplay(bytes, fileEncoding));
    settingText_ = false;
    bytes_ = bytes;
    fileEncoding_ = fileEncoding;
    edited_ = false;
}

std::string ByteMemo::Bytes() const {
    // Typing a letter and deleting it again still counts as an edit.
    if (!edited_) {
        return bytes_;
    }
    const QString shown = toPlainText();
    if (!fileEncoding_) {
        return DisplayToMultiLineBytes(shown);
    }
    if (auto encoded = DisplayToMultiLineBytes(shown, *fileEncoding_)) {
        return *std::move(encoded);
    }
    throw std::invalid_argument(
        "The letter \"" + DisplayToBytes(FirstLetterNotIn(shown, *fileEncoding_)) +
        "\" cannot be kept: this text was loaded from a file written in the Windows-1252 code "
        "page, which has no such letter.");
}

void ByteMemo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
        insertPlainText(QStringLiteral("\t"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace pf
