/*
 * Cuts a text into words in one pass and says of a word how its capitals stand. SplitTokens walks
 * from blank to blank, trims the punctuation off both sides of a run of characters, and reads
 * sentence ends and pauses from what it trimmed. A mark can belong to the word before it, so later
 * steps write back into the last token already stored, while one flag carries a sentence's start
 * forward. CountTokens shares the same test for blanks, which keeps its count equal to the number
 * of tokens.
 */
#include "lexicon/Tokens.h"

namespace pf {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsWordByte(char c) {
    // Bytes beyond ASCII belong to letters of UTF-8 or Windows-1252 text.
    return IsAsciiLetterOrDigit(c) || static_cast<unsigned char>(c) >= 0x80;
}

bool EndsSentence(std::string_view after) {
    // Looks anywhere in the trailing marks, so a full stop inside a closing quote or bracket still
    // ends the sentence.
    return after.find_first_of(".!?:;") != std::string_view::npos;
}

bool IsPause(std::string_view after) {
    // A single hyphen is no pause; two together stand for a dash.
    return after.find_first_of(",()[]\"") != std::string_view::npos ||
           after.find("--") != std::string_view::npos;
}

// Two line breaks in the blanks between two words: an empty line.
bool HoldsEmptyLine(std::string_view blanks) {
    int lineBreaks = 0;
    for (std::size_t i = 0; i < blanks.size(); ++i) {
        // A "\r\n" pair counts once, at its "\n"; a "\r" on its own counts too. "\r\n\r\n"
        // therefore gives 2, and so does "\n \n".
        if (blanks[i] == '\n' ||
            (blanks[i] == '\r' && (i + 1 == blanks.size() || blanks[i + 1] != '\n'))) {
            ++lineBreaks;
        }
    }
    return lineBreaks >= 2;
}

}  // namespace

std::vector<TextToken> SplitTokens(std::string_view text) {
    std::vector<TextToken> tokens;
    std::size_t at = 0;
    bool nextStartsSentence = true;
    while (at < text.size()) {
        const std::size_t blanksStart = at;
        while (at < text.size() && IsBlank(text[at])) {
            ++at;
        }
        // Blank lines before the first word have no sentence to end.
        if (!tokens.empty() && HoldsEmptyLine(text.substr(blanksStart, at - blanksStart))) {
            tokens.back().sentenceEnd = true;
            nextStartsSentence = true;
        }
        if (at == text.size()) {
            break;
        }
        TextToken token;
        token.start = at;
        while (at < text.size() && !IsBlank(text[at])) {
            ++at;
        }
        token.end = at;
        token.coreStart = token.start;
        // For "(limited)," start is 0 and end 10; the core runs from 1 to 8, leaving "(" before it
        // and ")," after it. Marks inside the core, as in "don't", stay.
        while (token.coreStart < token.end && !IsWordByte(text[token.coreStart])) {
            ++token.coreStart;
        }
        token.coreEnd = token.end;
        while (token.coreEnd > token.coreStart && !IsWordByte(text[token.coreEnd - 1])) {
            --token.coreEnd;
        }
        // In a run of punctuation only, this holds the whole run and the part after is empty.
        const std::string_view before = text.substr(token.start, token.coreStart - token.start);
        const std::string_view after = text.substr(token.coreEnd, token.end - token.coreEnd);
        // A word of punctuation only ("-", ",") is a mark between the words around it.
        if (token.coreStart == token.coreEnd) {
            if (!tokens.empty()) {
                if (EndsSentence(before)) {
                    tokens.back().sentenceEnd = true;
                    nextStartsSentence = true;
                } else {
                    tokens.back().pauseAfter = true;
                }
            }
            // An empty core is kept at the run's start, so Core() gives an empty view.
            token.coreStart = token.coreEnd = token.start;
        }
        // An opening bracket or quote separates this word from the one before, so the pause is
        // noted there.
        if (!before.empty() && !tokens.empty() && IsPause(before)) {
            tokens.back().pauseAfter = true;
        }
        token.sentenceStart = nextStartsSentence;
        nextStartsSentence = false;
        if (token.coreStart != token.coreEnd) {
            // The sentence's end wins over a pause when the marks hold both.
            if (EndsSentence(after)) {
                token.sentenceEnd = true;
                nextStartsSentence = true;
            } else if (IsPause(after)) {
                token.pauseAfter = true;
            }
        }
        tokens.push_back(token);
    }
    if (!tokens.empty()) {
        tokens.back().sentenceEnd = true;
    }
    return tokens;
}

std::size_t CountTokens(std::string_view text) {
    std::size_t tokens = 0;
    bool inToken = false;
    for (const char c : text) {
        const bool blank = IsBlank(c);
        // Adds 1 only where a blank, or the text's start, gives way to another character.
        tokens += !blank && !inToken;
        inToken = !blank;
    }
    return tokens;
}

Capitals CapitalsOf(std::string_view core) {
    if (core.empty()) {
        return Capitals::NotAWord;
    }
    int upper = 0;
    int lower = 0;
    bool upperAfterFirst = false;
    // "Well-Known" and "WORD's" come out as Mixed, since a capital stands after the first letter
    // and small letters occur too. A hyphen or apostrophe at either edge makes it no word.
    for (std::size_t i = 0; i < core.size(); ++i) {
        const char c = core[i];
        if (c >= 'A' && c <= 'Z') {
            ++upper;
            upperAfterFirst = upperAfterFirst || i > 0;
        } else if (c >= 'a' && c <= 'z') {
            ++lower;
        } else if ((c == '-' || c == '\'') && i > 0 && i + 1 < core.size()) {
            continue;
        } else {
            return Capitals::NotAWord;
        }
    }
    if (upper == 0) {
        return Capitals::Lower;
    }
    if (lower == 0) {
        // A lone capital such as "I" could be either; it counts as Initial.
        return core.size() == 1 ? Capitals::Initial : Capitals::All;
    }
    if (!upperAfterFirst) {
        return Capitals::Initial;
    }
    return Capitals::Mixed;
}

}  // namespace pf
