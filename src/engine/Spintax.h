#pragma once

// Spintax, the way writers keep many versions of an article in one: "{word|synonym|other}"
// stands for one of its choices, braces nest ("{a|{b|c}}"), and "\{", "\}", "\|" and "\\"
// stand for the character itself. An article that is spintax (engine/SpintaxDetection.h says
// which are) is spun before a run works on it: every brace takes one of its choices, drawn
// from the run's random stream.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Random.h"

namespace pf {

// Why a text is not valid spintax, and where: line and column from 1, the column counting
// letters (not bytes) of the line.
struct SpintaxError {
    enum class Kind { UnclosedBrace, StrayClosingBrace, StrayBar, TooDeep };
    Kind kind = Kind::UnclosedBrace;
    std::size_t line = 1;
    std::size_t column = 1;
};

// Braces nest at most this deep: no writer needs more, and deeper ones would take the stack.
inline constexpr std::size_t kMaxSpintaxNesting = 1000;

// The error of the kind at byte `offset` of the text, its line and column counted.
SpintaxError SpintaxErrorAt(SpintaxError::Kind kind, std::string_view text, std::size_t offset);

// The characters spintax reads: { } | and the backslash that escapes them.
inline bool IsSpintaxSpecial(char c) {
    return c == '{' || c == '}' || c == '|' || c == '\\';
}

// "a brace that does not close at line 3, column 7".
std::string DescribeSpintaxError(const SpintaxError& error);

// A parsed spintax text: plain runs and braces of choices, each choice a text of its own.
class Spintax {
public:
    // Parses the bytes (UTF-8 or Windows-1252: the syntax is ASCII, so its characters never
    // stand inside a letter of either). Returns the error instead when the text is not valid.
    static std::optional<Spintax> Parse(std::string_view bytes, SpintaxError* error);
    // The same, keeping the bytes instead of a copy: a long article is not held twice.
    static std::optional<Spintax> ParseTaking(std::string bytes, SpintaxError* error);

    // One version of the text: each brace takes the choice drawn from `random`, in the order
    // the braces are met in that version (a brace inside a choice not taken draws nothing).
    std::string Spin(RandomSource& random) const;

    Spintax(Spintax&&) noexcept;
    Spintax& operator=(Spintax&&) noexcept;
    ~Spintax();

    struct Steps;

private:
    explicit Spintax(std::unique_ptr<Steps> steps);
    std::unique_ptr<Steps> steps_;
};

// The text as spintax's plain text: the characters that spintax reads ({ } | \) escaped.
std::string EscapeSpintax(std::string_view text);

// "{first|second|third}", each choice escaped.
std::string SpintaxChoices(const std::vector<std::string>& choices);

// Whether the bytes (up to a NUL) are read as spintax, valid or broken.
bool HoldsSpintax(std::string_view bytes);

// A source article read as spintax: `spintax` set when it is spintax (the bytes then taken),
// `error` when it is broken spintax, neither when it is plain text (the bytes left as they
// are).
struct ArticleSpintax {
    std::optional<Spintax> spintax;
    std::optional<SpintaxError> error;
};
ArticleSpintax ReadArticleSpintax(std::string& bytes);

// A source article's bytes as a run works on them: spun from `random` when they are spintax,
// otherwise as they are. nullopt, with `error` set, when the spintax is broken.
std::optional<std::string> SpinSourceArticle(std::string bytes, RandomSource& random,
                                             SpintaxError& error);

// Logged for an article a run leaves alone because its spintax is not valid.
std::string SpintaxNotProcessedMessage(const std::string& name, const SpintaxError& error);

}  // namespace pf
