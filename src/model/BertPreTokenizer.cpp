/*
 * Splits UTF-8 text into words in one pass, a code point at a time. Take drops a decoded
 * character, ends the word at it or passes it to Normalize, which may turn it into none, one or
 * several characters; Emit then appends these to the word being built, together with the source
 * bytes they came from. EndWord moves a finished word to the result and ignores an empty one, so
 * the steps can call it freely. ICU supplies the character classes, decompositions and lower case.
 */
#include "model/BertPreTokenizer.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstdint>

#include "common/Encoding.h"

namespace pf {

namespace {

// Above U+10FFFF, so no decoded character can equal it.
constexpr char32_t kNone = 0xFFFFFFFF;

// The code point starting at text[at], and how many bytes it takes; kNone with the length of
// the invalid run's first byte for bytes that are not valid UTF-8 (overlong forms and
// surrogates included).
char32_t DecodeAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // Stays 1 on each failure below, so the caller skips one byte and tries again at the next: a
    // text ending in E2 82 is skipped in two steps.
    length = 1;
    if (byte < 0x80) {
        return byte;
    }
    std::size_t count = 0;
    char32_t value = 0;
    // The smallest value that needs this many bytes. A smaller result is an overlong form: C0 80
    // decodes to 0, below 0x80, and is refused.
    char32_t minimum = 0;
    if ((byte & 0xE0) == 0xC0) {
        count = 2, value = byte & 0x1F, minimum = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
        count = 3, value = byte & 0x0F, minimum = 0x800;
    } else if ((byte & 0xF8) == 0xF0) {
        count = 4, value = byte & 0x07, minimum = 0x10000;
    } else {
        return kNone;
    }
    if (at + count > text.size()) {
        return kNone;
    }
    for (std::size_t i = 1; i < count; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return kNone;
        }
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return kNone;
    }
    length = count;
    return value;
}

bool IsWhitespace(char32_t c) {
    return c == '\t' || c == '\n' || c == '\r' || u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
}

// Control, format, surrogate, private-use and unassigned characters, but not \t, \n, \r.
bool IsControl(char32_t c) {
    // ICU classes these three as control characters too. They must get past the dropping in Take
    // to end a word there; otherwise "a\nb" would become "ab".
    if (c == '\t' || c == '\n' || c == '\r') {
        return false;
    }
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
            return true;
        default:
            return false;
    }
}

bool IsPunctuation(char32_t c) {
    // The ASCII ranges add symbols that Unicode does not class as punctuation, such as $, + and ^.
    // Beyond ASCII only the P categories count, so a euro sign does not split a word.
    if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
        (c >= 123 && c <= 126)) {
        return true;
    }
    return (U_GET_GC_MASK(c) & U_GC_P_MASK) != 0;
}

// Ideographs only: kana and Hangul lie outside these ranges and stay joined in words.
bool IsCjk(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x20000 && c <= 0x2A6DF) || (c >= 0x2A700 && c <= 0x2B73F) ||
           (c >= 0x2B740 && c <= 0x2B81F) || (c >= 0x2B920 && c <= 0x2CEAF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F);
}

// Code points of a UTF-16 buffer.
template <typename Visit>
void ForEachCodePoint(const UChar* units, int32_t length, Visit visit) {
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        // The macro moves i on by one unit, or by two for a surrogate pair, which is why the loop
        // has no step of its own.
        U16_NEXT(units, i, length, c);
        visit(static_cast<char32_t>(c));
    }
}

class Splitter {
public:
    Splitter(const BertTextRules& rules, std::size_t offset) : rules_(rules), offset_(offset) {
        UErrorCode status = U_ZERO_ERROR;
        nfd_ = unorm2_getNFDInstance(&status);
        if (U_FAILURE(status)) {
            nfd_ = nullptr;  // no ICU data: accents stay, as for a cased model
        }
    }

    // Good for one call: the result is moved out of words_.
    std::vector<PreTokenizedWord> Split(std::string_view text) {
        for (std::size_t at = 0; at < text.size();) {
            std::size_t length = 1;
            const char32_t c = DecodeAt(text, at, length);
            const std::size_t begin = offset_ + at;
            const std::size_t end = begin + length;
            // Moved on before the test below, so an invalid byte cannot hold the loop in place.
            at += length;
            // The word stays open across the dropped byte, whatever the rules: 'a', FF, 'b' gives
            // "ab", whose characters come from bytes 0 and 2.
            if (c == kNone) {
                continue;  // U+FFFD as a decoder would give it, which the rules drop
            }
            Take(c, begin, end);
        }
        EndWord();
        return std::move(words_);
    }

private:
    void Take(char32_t c, std::size_t begin, std::size_t end) {
        // Tested before white space, and without ending the word: a soft hyphen vanishes and the
        // halves around it stay one word.
        if (rules_.CleanText && (c == 0 || c == 0xFFFD || IsControl(c))) {
            return;
        }
        if (IsWhitespace(c)) {
            EndWord();
            return;
        }
        if (rules_.SplitCjk && IsCjk(c)) {
            EndWord();
            Normalize(c, begin, end);
            EndWord();
            return;
        }
        Normalize(c, begin, end);
    }

    // Accents, then lower case, then punctuation as a word of its own.
    void Normalize(char32_t c, std::size_t begin, std::size_t end) {
        if (c < 0x80) {
            Emit(rules_.Lowercase && c >= 'A' && c <= 'Z' ? c + 32 : c, begin, end);
            return;
        }
        UChar decomposed[32];
        int32_t decomposedLength = 0;
        if (rules_.StripAccents && nfd_ != nullptr) {
            UErrorCode status = U_ZERO_ERROR;
            decomposedLength =
                unorm2_getDecomposition(nfd_, static_cast<UChar32>(c), decomposed, 32, &status);
            if (U_FAILURE(status)) {
                decomposedLength = 0;
            }
        }
        // ICU gives a negative length for a character that has no decomposition. The character
        // itself is then put in the buffer, so both cases go through the loop below.
        if (decomposedLength <= 0) {
            decomposedLength = 0;
            U16_APPEND_UNSAFE(decomposed, decomposedLength, static_cast<UChar32>(c));
        }
        ForEachCodePoint(decomposed, decomposedLength, [&](char32_t part) {
            // "é" in bytes 0 to 2 decomposes into e and U+0301; the mark is dropped and e keeps
            // the range 0 to 2. A mark that stands by itself in the text is dropped here too.
            if (rules_.StripAccents && u_charType(part) == U_NON_SPACING_MARK) {
                return;
            }
            if (!rules_.Lowercase) {
                Emit(part, begin, end);
                return;
            }
            // Each character is lowered alone, without its neighbours, so a capital sigma at the
            // end of a word does not get its final form.
            UChar single[2];
            int32_t singleLength = 0;
            U16_APPEND_UNSAFE(single, singleLength, static_cast<UChar32>(part));
            UChar lower[8];
            UErrorCode status = U_ZERO_ERROR;
            const int32_t lowerLength = u_strToLower(lower, 8, single, singleLength, "", &status);
            if (U_FAILURE(status) || lowerLength > 8) {
                Emit(part, begin, end);
                return;
            }
            ForEachCodePoint(lower, lowerLength, [&](char32_t low) { Emit(low, begin, end); });
        });
    }

    void Emit(char32_t c, std::size_t begin, std::size_t end) {
        const bool punctuation = IsPunctuation(c);
        if (punctuation) {
            EndWord();
        }
        // Taken before the text grows, as this is where the new character starts.
        current_.CharStarts.push_back(current_.Text.size());
        AppendUtf8(current_.Text, c);
        current_.SourceBegins.push_back(begin);
        current_.SourceEnds.push_back(end);
        if (punctuation) {
            EndWord();
        }
    }

    void EndWord() {
        if (current_.SourceBegins.empty()) {
            return;
        }
        // The closing offset makes CharStarts one longer than SourceBegins, so character i lies
        // between CharStarts[i] and CharStarts[i + 1], the last one included.
        current_.CharStarts.push_back(current_.Text.size());
        words_.push_back(std::move(current_));
        current_ = PreTokenizedWord();
    }

    // Held by reference: the rules must outlive the splitter.
    const BertTextRules& rules_;
    std::size_t offset_;
    // A shared instance that ICU owns, so it is not released here.
    const UNormalizer2* nfd_ = nullptr;
    PreTokenizedWord current_;
    std::vector<PreTokenizedWord> words_;
};

}  // namespace

std::vector<PreTokenizedWord> PreTokenizeBert(std::string_view text, const BertTextRules& rules,
                                              std::size_t offset) {
    return Splitter(rules, offset).Split(text);
}

}  // namespace pf
