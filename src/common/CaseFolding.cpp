/*
 * Builds keys for comparing words regardless of case, and carries the capitals of one word over to
 * another text. LookupKey folds every character, while AsciiCaseKey lowers A to Z only; both take
 * a shortcut for ASCII input and otherwise give UTF-8. CasePatternOf reads a pattern that
 * ApplyCasePattern then puts on a text, and both pass over characters without case.
 */
#include "common/CaseFolding.h"

#include <QChar>

#include <algorithm>

#include "common/StringUtils.h"

namespace pf {

namespace {

bool IsCased(char32_t c) {
    return QChar::isUpper(c) || QChar::isLower(c) || QChar::isTitleCase(c);
}

bool IsUpperOrTitle(char32_t c) {
    return QChar::isUpper(c) || QChar::isTitleCase(c);
}

// The character mapped, unless the encoding cannot hold what it maps to.
char32_t MapIfEncodable(char32_t original, char32_t mapped, TextEncoding encoding) {
    if (mapped == original) {
        return original;
    }
    const char32_t one[] = {mapped};
    return EncodeText(std::u32string_view(one, 1), encoding) ? mapped : original;
}

}  // namespace

char32_t FoldCase(char32_t c) {
    return QChar::toCaseFolded(c);
}

// False means the bytes are ASCII without capitals, and so already their own LookupKey.
bool NeedsFolding(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
    });
}

std::string LookupKey(std::string_view bytes, TextEncoding encoding) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        return LowerAscii(bytes);
    }
    std::string key;
    key.reserve(bytes.size() + bytes.size() / 2);
    for (const char32_t c : DecodeText(bytes, encoding)) {
        AppendUtf8(key, FoldCase(c));
    }
    return key;
}

std::string AsciiCaseKey(std::string_view bytes, TextEncoding encoding) {
    // In UTF-8 no byte of a character beyond ASCII is below 0x80, so A to Z can be lowered without
    // decoding.
    if (encoding == TextEncoding::Utf8 || IsAscii(bytes)) {
        return LowerAscii(bytes);
    }
    return LowerAscii(DecodeToUtf8(bytes, encoding));
}

CasePattern CasePatternOf(std::string_view word, TextEncoding encoding) {
    int cased = 0;
    bool firstUpper = false;
    int upperAfterFirst = 0;
    int lowerAfterFirst = 0;
    for (const char32_t c : DecodeText(word, encoding)) {
        if (!IsCased(c)) {
            continue;
        }
        if (cased == 0) {
            firstUpper = IsUpperOrTitle(c);
        } else if (IsUpperOrTitle(c)) {
            ++upperAfterFirst;
        } else {
            ++lowerAfterFirst;
        }
        ++cased;
    }
    // A word without cased letters leaves here too, so cased is at least 1 below.
    if (!firstUpper) {
        return CasePattern::AsListed;
    }
    // Tested before AllUpper because a single capital meets both conditions: "A" has cased 1 and
    // both counts 0, and becomes Capitalised. "McDonald" has 8 cased letters, 6 lower and 1 upper
    // after the first, so neither count reaches 7.
    if (lowerAfterFirst == cased - 1) {
        return CasePattern::Capitalised;
    }
    if (upperAfterFirst == cased - 1) {
        return CasePattern::AllUpper;
    }
    return CasePattern::AsListed;
}

std::string ApplyCasePattern(std::string_view text, CasePattern pattern, TextEncoding encoding) {
    if (pattern == CasePattern::AsListed ||
        (encoding == TextEncoding::Utf8 && !IsValidUtf8(text))) {
        return std::string(text);
    }
    std::u32string characters = DecodeText(text, encoding);
    bool first = true;
    for (char32_t& c : characters) {
        if (!IsCased(c)) {
            continue;
        }
        if (pattern == CasePattern::AllUpper) {
            // The mapping is one character to one, so "ß" stays as it is.
            c = MapIfEncodable(c, QChar::toUpper(c), encoding);
        } else if (first) {
            // Title case differs from upper case for digraph letters: "ǆ" becomes "ǅ", not "Ǆ".
            c = MapIfEncodable(c, QChar::toTitleCase(c), encoding);
            // The rest keeps its own case, so "iPhone" becomes "IPhone".
            break;
        }
        first = false;
    }
    // Every character came from the text or was checked above, so this always encodes.
    return EncodeText(characters, encoding).value_or(std::string(text));
}

}  // namespace pf
