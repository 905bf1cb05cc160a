#pragma once

// The encodings of the program's text files. Every file is taken as UTF-8 when its bytes are
// valid UTF-8 (pure ASCII included) and as Windows-1252 otherwise, whatever the locale: that is
// the code page such files were written in on Windows. The bytes themselves are kept as they
// are; text is decoded only to compare or show it, and encoded only when new text goes into a
// file.

#include <optional>
#include <string>
#include <string_view>

namespace pf {

enum class TextEncoding { Utf8, Windows1252 };

bool IsValidUtf8(std::string_view bytes);

// UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252.
TextEncoding DetectEncoding(std::string_view bytes);

// Whether every byte is ASCII: such bytes read the same in both encodings.
bool IsAscii(std::string_view bytes);

// The bytes of text in `from` in the encoding `to`, or nullopt when `to` cannot hold one of
// its letters.
std::optional<std::string> ConvertText(std::string_view bytes, TextEncoding from, TextEncoding to);

// The characters of the bytes. Windows-1252 maps all 256 byte values: the five it leaves
// undefined (81 8D 8F 90 9D) become the control characters of the same number, so encoding
// the result gives the same bytes back. Invalid UTF-8 bytes become U+FFFD.
std::u32string DecodeText(std::string_view bytes, TextEncoding encoding);

// The characters in the encoding, or nullopt when the encoding cannot hold one of them.
std::optional<std::string> EncodeText(std::u32string_view text, TextEncoding encoding);

// The bytes as UTF-8 text.
std::string DecodeToUtf8(std::string_view bytes, TextEncoding encoding);

// UTF-8 text (as typed or shown) in the encoding, or nullopt when it cannot hold it.
std::optional<std::string> EncodeFromUtf8(std::string_view utf8, TextEncoding encoding);

// The bytes of one character in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// The inverted question mark in the encoding.
std::string_view InvertedQuestionMark(TextEncoding encoding);

// Text shown to a person (window, log, JSON, terminal): the bytes as they are when they are
// valid UTF-8, otherwise their Windows-1252 letters, so such a file shows letters rather than
// replacement characters. The result is always valid UTF-8.
std::string ToValidUtf8(std::string_view bytes);

}  // namespace pf
