/*
 * Converts between bytes and characters for the two encodings, with one strict test of a UTF-8
 * sequence shared by validation and decoding. ForEachCharacter is the common decoder: DecodeText
 * collects its characters, and DecodeToUtf8 writes them out as UTF-8. Decoding does not fail on
 * bad input, since an invalid byte becomes U+FFFD, whereas encoding gives nullopt at the first
 * character it cannot hold. Conversion from one encoding to the other goes through UTF-8.
 */
#include "common/Encoding.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace pf {

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not valid.
std::size_t ValidSequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;  // no overlong forms
        } else if (lead == 0xED) {
            high = 0x9F;  // no surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0 a second byte below 90 would be an overlong form; after F4 one above 8F would
        // go past U+10FFFF.
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid. This test must come before the
    // continuation bytes are read, or they would be read past the end.
    if (i + length > text.size()) {
        return 0;
    }
    // Only the second byte has a range that depends on the lead byte; the later ones are checked
    // against the plain 80 to BF.
    if (byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Expects a length that ValidSequenceLength returned for the same position, and checks nothing
// itself. E2 82 AC with length 3 gives 0x2000 | 0x80 | 0x2C = 0x20AC, the euro sign.
char32_t DecodeSequence(std::string_view text, std::size_t i, std::size_t length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    switch (length) {
        case 1:
            return byte(0);
        case 2:
            return (char32_t(byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
        case 3:
            return (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) |
                   (byte(2) & 0x3F);
        default:
            return (char32_t(byte(0) & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
                   (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    }
}

// Bytes 80 to 9F of Windows-1252; the undefined ones keep their own number.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t DecodeWindows1252(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kWindows1252High[byte - 0x80];
    }
    return byte;
}

// Outside 80 to 9F the byte equals the code point; the rest is searched in the decoding table, so
// both directions agree. U+20AC is entry 0 and gives 0x80, while U+0080 is not in the table and
// gives nullopt.
std::optional<unsigned char> EncodeWindows1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<unsigned char>(c);
    }
    for (std::size_t k = 0; k < kWindows1252High.size(); ++k) {
        if (kWindows1252High[k] == c) {
            return static_cast<unsigned char>(0x80 + k);
        }
    }
    return std::nullopt;
}

template <typename Visit>
void ForEachCharacter(std::string_view bytes, TextEncoding encoding, Visit visit) {
    if (encoding == TextEncoding::Windows1252) {
        for (const char b : bytes) {
            visit(DecodeWindows1252(static_cast<unsigned char>(b)));
        }
        return;
    }
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t length = ValidSequenceLength(bytes, i);
        // An invalid sequence costs one byte, not its supposed length, so decoding picks up again
        // at the next valid character. The bytes 41 E2 82 give "A" and then two U+FFFD.
        if (length == 0) {
            visit(char32_t{0xFFFD});
            ++i;
        } else {
            visit(DecodeSequence(bytes, i, length));
            i += length;
        }
    }
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Runs of ASCII are the common case; skip them eight bytes, then a byte at a time,
        // without the table.
        std::uint64_t eight = 0;
        // memcpy reads the eight bytes without needing an aligned address. The mask picks the top
        // bit of each byte, so zero means that all eight are ASCII, in either byte order.
        if (bytes.size() - i >= sizeof eight) {
            std::memcpy(&eight, bytes.data() + i, sizeof eight);
            if ((eight & 0x8080808080808080u) == 0) {
                i += sizeof eight;
                continue;
            }
        }
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = ValidSequenceLength(bytes, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

TextEncoding DetectEncoding(std::string_view bytes) {
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

bool IsAscii(std::string_view bytes) {
    // No early exit: the loop is vectorized, and most text is ASCII to its end.
    unsigned char seen = 0;
    for (const char c : bytes) {
        seen |= static_cast<unsigned char>(c);
    }
    return seen < 0x80;
}

std::optional<std::string> ConvertText(std::string_view bytes, TextEncoding from, TextEncoding to) {
    // Text already in the wanted encoding is copied without being checked, so invalid UTF-8 passes
    // through when both encodings are Utf8.
    if (from == to || IsAscii(bytes)) {
        return std::string(bytes);
    }
    // Invalid UTF-8 bound for Windows-1252 gives nullopt: its bad bytes become U+FFFD, which has
    // no byte there.
    return EncodeFromUtf8(DecodeToUtf8(bytes, from), to);
}

// Does not check c, so a surrogate or a value above 10FFFF must be kept out by the caller, as
// EncodeText does. U+00BF takes the second branch and gives C2 BF.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::u32string DecodeText(std::string_view bytes, TextEncoding encoding) {
    std::u32string text;
    text.reserve(bytes.size());
    ForEachCharacter(bytes, encoding, [&text](char32_t c) { text.push_back(c); });
    return text;
}

std::optional<std::string> EncodeText(std::u32string_view text, TextEncoding encoding) {
    std::string bytes;
    bytes.reserve(text.size());
    for (const char32_t c : text) {
        if (encoding == TextEncoding::Utf8) {
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
                return std::nullopt;
            }
            AppendUtf8(bytes, c);
        } else {
            const auto byte = EncodeWindows1252(c);
            if (!byte) {
                return std::nullopt;
            }
            bytes.push_back(static_cast<char>(*byte));
        }
    }
    return bytes;
}

std::string DecodeToUtf8(std::string_view bytes, TextEncoding encoding) {
    // Valid UTF-8 is copied whole; only invalid text takes the slower way, where its bad bytes are
    // replaced.
    if (encoding == TextEncoding::Utf8 && IsValidUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string text;
    // Half as much again is a guess that spares most regrowth: a Windows-1252 letter beyond ASCII
    // takes two or three bytes in UTF-8.
    text.reserve(bytes.size() + bytes.size() / 2);
    ForEachCharacter(bytes, encoding, [&text](char32_t c) { AppendUtf8(text, c); });
    return text;
}

std::optional<std::string> EncodeFromUtf8(std::string_view utf8, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) {
        if (!IsValidUtf8(utf8)) {
            return std::nullopt;
        }
        return std::string(utf8);
    }
    return EncodeText(DecodeText(utf8, TextEncoding::Utf8), encoding);
}

std::string_view InvertedQuestionMark(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? std::string_view("\xC2\xBF") : std::string_view("\xBF");
}

std::string ToValidUtf8(std::string_view bytes) {
    return DecodeToUtf8(bytes, DetectEncoding(bytes));
}

}  // namespace pf
