#pragma once

// Turning the program's 8-bit bytes into text a widget shows, and typed text back into bytes.
// Bytes that are not UTF-8 show as their Windows-1252 letters; they are never written back from
// the display.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "common/Encoding.h"

namespace pf {

QString BytesToDisplay(std::string_view bytes);

// Typed text as the program's bytes (UTF-8).
std::string DisplayToBytes(const QString& text);

// Paths: the file system's own bytes both ways, so a path that is not valid UTF-8 still opens.
QString PathToQString(const std::string& path);
std::string QStringToPath(const QString& path);

// Multi-line text as shown (line breaks "\n") and as kept (CR LF between lines).
QString MultiLineBytesToDisplay(std::string_view bytes);
std::string DisplayToMultiLineBytes(const QString& text);

// The same for text that belongs to a file of a known encoding: shown decoded in it, and typed
// text encoded into it again (nullopt when that encoding has no place for one of its letters).
QString MultiLineBytesToDisplay(std::string_view bytes, TextEncoding encoding);
std::optional<std::string> DisplayToMultiLineBytes(const QString& text, TextEncoding encoding);

}  // namespace pf
