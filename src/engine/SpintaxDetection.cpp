#include "engine/SpintaxDetection.h"

#include <vector>

namespace pf {

namespace {

// A character that marks code or a formula, not a writer's choice: "x > 0", "a = b;",
// "x ∈ S" (U+2200 to U+22FF in UTF-8: E2 88 80 to E2 8B BF).
bool IsCodeOrFormulaAt(std::string_view line, std::size_t i) {
    const char c = line[i];
    if (c == ';' || c == '=' || c == '<' || c == '>') {
        return true;
    }
    if (static_cast<unsigned char>(c) != 0xE2 || i + 1 >= line.size()) {
        return false;
    }
    const auto next = static_cast<unsigned char>(line[i + 1]);
    return next >= 0x88 && next <= 0x8B;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// What one line's braces and bars are.
struct LineFacts {
    std::size_t choiceGroups = 0;  // at any depth
    bool ordinaryBraces = false;   // an outermost group that is no choice, or a bar outside any
    bool specials = false;         // an unescaped brace or bar
    // The first brace that does not close on the line, or "}" that closes nothing.
    std::size_t unbalancedAt = std::string_view::npos;
    SpintaxError::Kind unbalanced = SpintaxError::Kind::UnclosedBrace;
};

// A brace group open at the place read.
struct OpenGroup {
    std::size_t open = 0;
    std::size_t choice = 0;  // which choice is read: the bars met so far
    bool choiceBlank = true;
    bool allBlank = true;
    bool blankBetweenBars = false;
    bool codeOrFormula = false;
    bool ordinaryInside = false;  // a group inside that is no choice
};

// Closes the innermost open group: whether it is a choice (see SpintaxDetection.h).
bool CloseGroup(std::vector<OpenGroup>& open) {
    const OpenGroup group = open.back();
    open.pop_back();
    const bool isChoice = group.choice > 0 && !(group.allBlank && group.choiceBlank) &&
                          !group.blankBetweenBars && !group.codeOrFormula && !group.ordinaryInside;
    if (!open.empty()) {
        open.back().choiceBlank = false;
        open.back().ordinaryInside |= !isChoice;
    }
    return isChoice;
}

LineFacts ReadLine(std::string_view line, std::vector<OpenGroup>& open) {
    LineFacts facts;
    open.clear();
    const auto unbalancedAt = [&facts](std::size_t at, SpintaxError::Kind kind) {
        if (at < facts.unbalancedAt) {
            facts.unbalancedAt = at;
            facts.unbalanced = kind;
        }
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size() && IsSpintaxSpecial(line[i + 1])) {
            ++i;  // the character itself: text
            if (!open.empty()) {
                open.back().choiceBlank = false;
            }
            continue;
        }
        if (c == '{') {
            facts.specials = true;
            open.push_back({i});
        } else if (c == '|') {
            facts.specials = true;
            if (open.empty()) {
                facts.ordinaryBraces = true;
                continue;
            }
            OpenGroup& group = open.back();
            group.blankBetweenBars |= group.choiceBlank && group.choice > 0;
            group.allBlank &= group.choiceBlank;
            ++group.choice;
            group.choiceBlank = true;
        } else if (c == '}') {
            facts.specials = true;
            if (open.empty()) {
                unbalancedAt(i, SpintaxError::Kind::StrayClosingBrace);
                continue;
            }
            const bool isChoice = CloseGroup(open);
            facts.choiceGroups += isChoice ? 1 : 0;
            if (open.empty()) {
                facts.ordinaryBraces |= !isChoice;
            }
        } else if (!open.empty() && !IsBlank(c)) {
            open.back().choiceBlank = false;
            open.back().codeOrFormula |= IsCodeOrFormulaAt(line, i);
        }
    }
    if (!open.empty()) {
        unbalancedAt(open.front().open, SpintaxError::Kind::UnclosedBrace);
        // A group that would be a choice if it closed ("a {big|large dog") is a slip in
        // spintax, not text of its own.
        while (!open.empty()) {
            facts.choiceGroups += CloseGroup(open) ? 1 : 0;
        }
    }
    return facts;
}

// Calls visit(offset, line, lineBreak) for every line of the text, its break apart (CR, LF or
// CR LF; empty for a last line without one).
template <typename Visit>
void ForEachLineAndBreak(std::string_view text, Visit&& visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            visit(start, text.substr(start), std::string_view());
            return;
        }
        const std::size_t breakLength =
            text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
        visit(start, text.substr(start, end - start), text.substr(end, breakLength));
        start = end + breakLength;
    }
}

}  // namespace

SpintaxReading ReadSpintaxRule(std::string_view text) {
    SpintaxReading reading;
    bool choices = false;
    bool mixed = false;
    std::size_t brokenAt = std::string_view::npos;
    SpintaxError::Kind brokenKind = SpintaxError::Kind::UnclosedBrace;
    std::vector<OpenGroup> open;
    ForEachLineAndBreak(text, [&](std::size_t offset, std::string_view line, std::string_view) {
        const LineFacts facts = ReadLine(line, open);
        if (facts.choiceGroups == 0) {
            reading.plainLinesHoldSpecials |= facts.specials;
            return;
        }
        choices = true;
        if (facts.unbalancedAt != std::string_view::npos) {
            if (brokenAt == std::string_view::npos) {
                brokenAt = offset + facts.unbalancedAt;
                brokenKind = facts.unbalanced;
            }
        } else {
            mixed |= facts.ordinaryBraces;
        }
    });
    if (brokenAt != std::string_view::npos) {
        reading.kind = SpintaxReading::Kind::BrokenSpintax;
        reading.error = SpintaxErrorAt(brokenKind, text, brokenAt);
    } else if (choices && !mixed) {
        reading.kind = SpintaxReading::Kind::Spintax;
    }
    return reading;
}

std::string EscapePlainLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::vector<OpenGroup> open;
    ForEachLineAndBreak(text, [&](std::size_t, std::string_view line, std::string_view lineBreak) {
        if (ReadLine(line, open).choiceGroups > 0) {
            out.append(line);
        } else {
            for (std::size_t i = 0; i < line.size(); ++i) {
                const char c = line[i];
                if (c == '\\' && i + 1 < line.size() && IsSpintaxSpecial(line[i + 1])) {
                    out += c;  // an escape already
                    out += line[++i];
                    continue;
                }
                if (c == '{' || c == '}' || c == '|') {
                    out += '\\';
                }
                out += c;
            }
        }
        out.append(lineBreak);
    });
    return out;
}

}  // namespace pf
