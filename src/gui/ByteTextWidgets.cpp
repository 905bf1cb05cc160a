#include "gui/ByteTextWidgets.h"

#include <QKeyEvent>

#include "gui/QtText.h"

namespace pf {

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
    settingText_ = true;
    setPlainText(MultiLineBytesToDisplay(bytes));
    settingText_ = false;
    bytes_ = bytes;
    edited_ = false;
}

std::string ByteMemo::Bytes() const {
    return edited_ ? DisplayToMultiLineBytes(toPlainText()) : bytes_;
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
