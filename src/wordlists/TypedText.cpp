/*
 * Turns typed UTF-8 text into the bytes a word list stores. The list's encoding is found by
 * scanning its lines, then the text is converted part by part between slashes. Pure ASCII text
 * returns early, as its bytes are the same in both encodings.
 */
#include "wordlists/TypedText.h"

#include <algorithm>
#include <stdexcept>

namespace pf {

namespace {

bool HoldsLettersBeyondAscii(const std::string& text) {
    // Where char is signed, such bytes are negative and would never reach 0x80 without the cast.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

TextEncoding ListEncoding(const SortedCheckList& list) {
    for (int i = 0; i < list.Count(); ++i) {
        if (!IsValidUtf8(list.Item(i))) {
            return TextEncoding::Windows1252;
        }
    }
    return TextEncoding::Utf8;
}

std::string TypedTextForList(const std::string& typed, const SortedCheckList& list,
                             const std::filesystem::path& file) {
    // Checked here too, to spare a scan of the whole list.
    if (!HoldsLettersBeyondAscii(typed)) {
        return typed;
    }
    return TypedTextInEncoding(typed, ListEncoding(list), file);
}

std::string TypedTextInEncoding(const std::string& typed, TextEncoding listEncoding,
                                const std::filesystem::path& file) {
    if (!HoldsLettersBeyondAscii(typed) || listEncoding == TextEncoding::Utf8) {
        return typed;
    }
    std::string stored;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = typed.find('/', start);
        const std::string part =
            typed.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // A part that isn't UTF-8 is copied as it stands. In "café/thé" each part is converted,
        // its é going from two bytes to one.
        if (!HoldsLettersBeyondAscii(part) || !IsValidUtf8(part)) {
            stored += part;
        } else if (const auto encoded = EncodeFromUtf8(part, TextEncoding::Windows1252)) {
            stored += *encoded;
        } else {
            throw std::invalid_argument("\"" + typed + "\" cannot be added: " + file.string() +
                                        " is written in the Windows-1252 code page, which has "
                                        "no such letters");
        }
        if (slash == std::string::npos) {
            break;
        }
        // Text ending in a slash leaves one last empty part, so the slash is kept.
        stored += '/';
        start = slash + 1;
    }
    return stored;
}

}  // namespace pf
