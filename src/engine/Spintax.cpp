#include "engine/Spintax.h"

#include <algorithm>
#include <cstdint>

#include "common/Encoding.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "engine/SpintaxDetection.h"

namespace pf {

// The parsed text as the article's own bytes and one flat array of steps that say what comes
// where: a few bytes a brace rather than an object for every part of it (a long article of
// spintax would otherwise take twenty times its size). A run of text is a stretch of the
// bytes; an escape ends one run and begins the next at the character it stands for. A
// brace's step is followed by one step for each choice, each followed by the choice's own
// steps, if any.
struct Spintax::Steps {
    enum class Kind : std::uint32_t {
        Text,        // a run of `length` bytes of text at `at`
        Brace,       // `length` choices follow; `at` is the step after the brace
        Choice,      // the choice's steps follow; `at` is the step after them
        TextChoice,  // a choice that is one run of text: `length` bytes at `at`
    };
    struct Step {
        Kind kind;
        std::uint32_t length;  // the bytes of a Text or TextChoice; a Brace's choices
        std::size_t at;
    };
    std::string text;  // the article's bytes, escapes and braces included
    std::vector<Step> steps;
};

// Where byte `offset` stands, by lines (CR, LF or CR LF) and letters.
SpintaxError SpintaxErrorAt(SpintaxError::Kind kind, std::string_view text, std::size_t offset) {
    const bool utf8 = DetectEncoding(text) == TextEncoding::Utf8;
    SpintaxError error;
    error.kind = kind;
    for (std::size_t i = 0; i < offset; ++i) {
        const char c = text[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++error.line;
            error.column = 1;
        } else if (c == '\r') {
            // the LF after it ends the line
        } else if (!utf8 || (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++error.column;  // a UTF-8 letter counts once, at its first byte
        }
    }
    return error;
}

namespace {

class Parser {
public:
    // Parses parsed.text into parsed.steps.
    explicit Parser(Spintax::Steps& parsed) : text_(parsed.text), parsed_(parsed) {}

    // The whole text as the steps from the first, or the first error.
    bool ParseAll(SpintaxError& error) { return ParseSequence(/*inBrace=*/false, error); }

private:
    using Kind = Spintax::Steps::Kind;

    // Reads steps up to a '|' or '}' of the brace it is in (left unread), or to the end.
    bool ParseSequence(bool inBrace, SpintaxError& error) {
        std::size_t runStart = at_;
        // The run of text from runStart to `end`.
        const auto flush = [&](std::size_t end) {
            // A run longer than a step can say (4 GiB) takes several.
            while (end > runStart) {
                const std::size_t length = std::min<std::size_t>(end - runStart, UINT32_MAX);
                parsed_.steps.push_back({Kind::Text, static_cast<std::uint32_t>(length), runStart});
                runStart += length;
            }
        };
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\\' && at_ + 1 < text_.size() && IsSpintaxSpecial(text_[at_ + 1])) {
                flush(at_);
                runStart = at_ + 1;  // the character it stands for begins the next run
                at_ += 2;
            } else if (c == '{') {
                flush(at_);
                if (depth_ == kMaxSpintaxNesting) {
                    error = SpintaxErrorAt(SpintaxError::Kind::TooDeep, text_, at_);
                    return false;
                }
                const std::size_t open = at_++;
                if (!ParseChoices(open, error)) {
                    return false;
                }
                runStart = at_;
            } else if (c == '}' || c == '|') {
                if (inBrace) {
                    break;
                }
                error = SpintaxErrorAt(
                    c == '}' ? SpintaxError::Kind::StrayClosingBrace : SpintaxError::Kind::StrayBar,
                    text_, at_);
                return false;
            } else {
                ++at_;
            }
        }
        flush(at_);
        return true;
    }

    // The choices of the brace opened at `open`, up to its '}'.
    bool ParseChoices(std::size_t open, SpintaxError& error) {
        ++depth_;
        const bool parsed = ParseChoicesInside(open, error);
        --depth_;
        return parsed;
    }

    bool ParseChoicesInside(std::size_t open, SpintaxError& error) {
        std::vector<Spintax::Steps::Step>& steps = parsed_.steps;
        const std::size_t brace = steps.size();
        steps.push_back({Kind::Brace, 0, 0});
        while (true) {
            const std::size_t choice = steps.size();
            steps.push_back({Kind::Choice, 0, 0});
            if (!ParseSequence(/*inBrace=*/true, error)) {
                return false;
            }
            if (steps.size() == choice + 2 && steps[choice + 1].kind == Kind::Text) {
                steps[choice] = {Kind::TextChoice, steps[choice + 1].length, steps[choice + 1].at};
                steps.pop_back();
            } else {
                steps[choice].at = steps.size();
            }
            if (steps[brace].length == UINT32_MAX) {
                // More choices than a step counts (4 GiB of bars): refused as too much.
                error = SpintaxErrorAt(SpintaxError::Kind::TooDeep, text_, open);
                return false;
            }
            ++steps[brace].length;
            if (at_ >= text_.size()) {
                error = SpintaxErrorAt(SpintaxError::Kind::UnclosedBrace, text_, open);
                return false;
            }
            const char c = text_[at_++];
            if (c == '}') {
                steps[brace].at = steps.size();
                return true;
            }
            // c is '|': the next choice follows
        }
    }

    std::string_view text_;
    Spintax::Steps& parsed_;
    std::size_t at_ = 0;
    std::size_t depth_ = 0;  // braces open around the place read
};

// Spins steps [from, to): each brace met takes the choice drawn for it, in the order met.
void SpinSteps(const Spintax::Steps& parsed, std::size_t from, std::size_t to, RandomSource& random,
               std::string& out) {
    using Kind = Spintax::Steps::Kind;
    const auto& steps = parsed.steps;
    for (std::size_t i = from; i < to;) {
        const Spintax::Steps::Step& step = steps[i];
        if (step.kind == Kind::Text) {
            out.append(parsed.text, step.at, step.length);
            ++i;
            continue;
        }
        // A brace: its choices follow it, each choice after the steps of the one before.
        std::size_t choice = i + 1;
        for (auto skip = random.Below(step.length); skip > 0; --skip) {
            choice = steps[choice].kind == Kind::TextChoice ? choice + 1 : steps[choice].at;
        }
        if (steps[choice].kind == Kind::TextChoice) {
            out.append(parsed.text, steps[choice].at, steps[choice].length);
        } else {
            SpinSteps(parsed, choice + 1, steps[choice].at, random, out);
        }
        i = step.at;
    }
}

}  // namespace

bool HoldsSpintax(std::string_view bytes) {
    return ReadSpintaxRule(UpToNul(bytes)).kind != SpintaxReading::Kind::PlainText;
}

std::string DescribeSpintaxError(const SpintaxError& error) {
    std::string what;
    switch (error.kind) {
        case SpintaxError::Kind::UnclosedBrace:
            what = "a brace that does not close";
            break;
        case SpintaxError::Kind::StrayClosingBrace:
            what = "a } that closes no brace";
            break;
        case SpintaxError::Kind::StrayBar:
            what = "a | outside braces";
            break;
        case SpintaxError::Kind::TooDeep:
            what = "braces nested more than " + ToDecimal(kMaxSpintaxNesting) + " deep";
            break;
    }
    return what + " at line " + ToDecimal(error.line) + ", column " + ToDecimal(error.column);
}

Spintax::Spintax(std::unique_ptr<Steps> steps) : steps_(std::move(steps)) {}
Spintax::Spintax(Spintax&&) noexcept = default;
Spintax& Spintax::operator=(Spintax&&) noexcept = default;
Spintax::~Spintax() = default;

std::optional<Spintax> Spintax::Parse(std::string_view bytes, SpintaxError* error) {
    return ParseTaking(std::string(bytes), error);
}

std::optional<Spintax> Spintax::ParseTaking(std::string bytes, SpintaxError* error) {
    SpintaxError found;
    auto steps = std::make_unique<Steps>();
    // Room for the steps a text of one-word choices gives, so that the steps of a long article
    // are not copied as they grow: a brace takes one, its first choice one and the run after it
    // one; each bar one more. Choices of several parts take more, and grow the steps.
    std::size_t braces = 0;
    std::size_t bars = 0;
    for (const char c : bytes) {
        braces += c == '{' ? 1 : 0;
        bars += c == '|' ? 1 : 0;
    }
    steps->steps.reserve(3 * braces + bars + 1);
    steps->text = std::move(bytes);
    Parser parser(*steps);
    if (!parser.ParseAll(found)) {
        if (error != nullptr) {
            *error = found;
        }
        return std::nullopt;
    }
    return Spintax(std::move(steps));
}

std::string Spintax::Spin(RandomSource& random) const {
    std::string out;
    out.reserve(steps_->text.size());  // a version is never longer than its spintax
    SpinSteps(*steps_, 0, steps_->steps.size(), random, out);
    return out;
}

std::string EscapeSpintax(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (IsSpintaxSpecial(c)) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

std::string SpintaxChoices(const std::vector<std::string>& choices) {
    std::string out = "{";
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) {
            out += '|';
        }
        out += EscapeSpintax(choices[i]);
    }
    return out + "}";
}

ArticleSpintax ReadArticleSpintax(std::string& bytes) {
    const std::string_view text = UpToNul(bytes);
    const SpintaxReading reading = ReadSpintaxRule(text);
    ArticleSpintax article;
    if (reading.kind == SpintaxReading::Kind::BrokenSpintax) {
        article.error = reading.error;
    } else if (reading.kind == SpintaxReading::Kind::Spintax) {
        std::string spintax;
        if (reading.plainLinesHoldSpecials) {
            spintax = EscapePlainLines(text);
        } else {
            bytes.resize(text.size());  // what follows a NUL is not the article's
            spintax = std::move(bytes);
        }
        SpintaxError error;
        article.spintax = Spintax::ParseTaking(std::move(spintax), &error);
        if (!article.spintax) {
            article.error = error;  // braces nested too deep
        }
    }
    return article;
}

std::optional<std::string> SpinSourceArticle(std::string bytes, RandomSource& random,
                                             SpintaxError& error) {
    const ArticleSpintax article = ReadArticleSpintax(bytes);
    if (article.error) {
        error = *article.error;
        return std::nullopt;
    }
    return article.spintax ? article.spintax->Spin(random) : std::move(bytes);
}

std::string SpintaxNotProcessedMessage(const std::string& name, const SpintaxError& error) {
    return ": " + name + " is not processed: its spintax has " + DescribeSpintaxError(error);
}

}  // namespace pf
