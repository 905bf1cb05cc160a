#pragma once

// Comparing words ignoring case, and giving a word the capitals of another, with letters
// beyond ASCII, in the encoding of the file the text comes from.

#include <string>
#include <string_view>

#include "common/Encoding.h"

namespace pf {

// Unicode simple case folding of one character (one character in, one out).
char32_t FoldCase(char32_t c);

// The look-up key of a text: its characters decoded in their file's encoding, mapped by
// Unicode simple case folding, written as UTF-8. Two texts are equal ignoring case exactly when
// their keys are equal, whichever encodings their files are in. ASCII text keeps its bytes with
// A to Z lowered, so a key costs a copy for the common case.
std::string LookupKey(std::string_view bytes, TextEncoding encoding);

// The look-up key of a synonym list's lines and of the words looked up in it: the characters
// decoded in their file's encoding, written as UTF-8, with A to Z lowered and every other
// character as it is, so a capital beyond ASCII matches only itself ("Élan" is not
// "élan") while a letter matches itself whichever encoding its file is in.
std::string AsciiCaseKey(std::string_view bytes, TextEncoding encoding);

// True when the text needs more than lowering A to Z to become its key.
bool NeedsFolding(std::string_view bytes);

// The capitals of a word, as far as a synonym can take them over. Only letters that have a
// case count.
enum class CasePattern {
    AsListed,     // no cased letter, all lower case, or any other mix
    Capitalised,  // the first cased letter upper case, every other one lower case
    AllUpper,     // two or more cased letters, all upper case
};

CasePattern CasePatternOf(std::string_view word, TextEncoding encoding);

// The text with the pattern applied: Capitalised puts its first cased letter in upper (title)
// case, AllUpper every letter; a capital the encoding cannot hold leaves its letter as it was.
std::string ApplyCasePattern(std::string_view text, CasePattern pattern, TextEncoding encoding);

}  // namespace pf
