#pragma once

// Whether an article is spintax. Braces and bars are ordinary text too ("the set {x | x > 0}",
// "if (a) { b || c; }", a table's "name | size"), so an article is read as spintax only where
// its braces read as choices throughout; any other article goes through a run exactly as it
// is, braces and all.
//
// The rule, line by line (a brace closes on the line it opens; "\{", "\}", "\|" and "\\" are
// the characters themselves and count as text):
// - A brace group is a choice when it holds at least one bar at its own level, its choices
//   are not all blank, no blank choice stands between two bars (that is code's "||"; a first
//   or last blank choice is an optional word, "{|very }"), no choice holds a character of
//   code or of a formula (; = < > or a mathematical operator, U+2200 to U+22FF), and every
//   group inside it is a choice too.
// - A line holds choices when it holds at least one choice group, at any depth.
// - The article is spintax when at least one line holds choices and, on every line that
//   does, every brace and bar belongs to a choice group. Its other lines are plain text: their
//   braces and bars stay as they are (escapes still read as escapes).
// - The article is broken spintax when a line holding choices also holds a brace that does
//   not close on it or a "}" that closes nothing, or when a brace that does not close would
//   be a choice if it closed at the line's end ("a {big|large dog"): a writer's slip in
//   spintax. It is left out and the place is logged.
// - Otherwise (no choice anywhere, or a line of choices that also holds an ordinary brace
//   group or a bar outside braces) the article is plain text.

#include <string>
#include <string_view>

#include "engine/Spintax.h"

namespace pf {

struct SpintaxReading {
    enum class Kind { PlainText, Spintax, BrokenSpintax };
    Kind kind = Kind::PlainText;
    SpintaxError error;  // where a broken one breaks
    // Spintax whose plain lines hold braces or bars of their own: they are escaped for the
    // parser (see EscapePlainLines).
    bool plainLinesHoldSpecials = false;
};

// What the text (up to its first NUL, by the caller) is, by the rule above.
SpintaxReading ReadSpintaxRule(std::string_view text);

// The text with every unescaped brace and bar of its lines that hold no choice escaped, so
// that the parser reads them as the text's own.
std::string EscapePlainLines(std::string_view text);

}  // namespace pf
