#include "engine/Spintax.h"

#include "common/Encoding.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"

namespace pf {

// A run of text, or a brace of choices; a choice is a sequence of nodes.
struct Spintax::Node {
    std::string text;                        // for a run of text
    std::vector<std::vector<Node>> choices;  // for a brace; empty for a run of text
    bool IsBrace() const { return !choices.empty(); }
};

namespace {

bool IsSpecial(char c) {
    return c == '{' || c == '}' || c == '|' || c == '\\';
}

// Where byte `offset` stands, by lines (CR, LF or CR LF) and letters.
SpintaxError ErrorAt(SpintaxError::Kind kind, std::string_view text, std::size_t offset) {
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

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    // The whole text as one sequence of nodes, or the first error.
    std::optional<std::vector<Spintax::Node>> ParseAll(SpintaxError& error) {
        std::vector<Spintax::Node> nodes;
        if (!ParseSequence(nodes, /*inBrace=*/false, error)) {
            return std::nullopt;
        }
        return nodes;
    }

private:
    // Reads nodes up to a '|' or '}' of the brace it is in (left unread), or to the end.
    bool ParseSequence(std::vector<Spintax::Node>& nodes, bool inBrace, SpintaxError& error) {
        std::string text;
        const auto flush = [&] {
            if (!text.empty()) {
                nodes.push_back({std::move(text), {}});
                text.clear();
            }
        };
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\\' && at_ + 1 < text_.size() && IsSpecial(text_[at_ + 1])) {
                text += text_[at_ + 1];
                at_ += 2;
            } else if (c == '{') {
                flush();
                if (depth_ == kMaxSpintaxNesting) {
                    error = ErrorAt(SpintaxError::Kind::TooDeep, text_, at_);
                    return false;
                }
                const std::size_t open = at_++;
                Spintax::Node brace;
                if (!ParseChoices(brace, open, error)) {
                    return false;
                }
                nodes.push_back(std::move(brace));
            } else if (c == '}' || c == '|') {
                if (inBrace) {
                    break;
                }
                error = ErrorAt(
                    c == '}' ? SpintaxError::Kind::StrayClosingBrace : SpintaxError::Kind::StrayBar,
                    text_, at_);
                return false;
            } else {
                text += c;
                ++at_;
            }
        }
        flush();
        return true;
    }

    // The choices of the brace opened at `open`, up to its '}'.
    bool ParseChoices(Spintax::Node& brace, std::size_t open, SpintaxError& error) {
        ++depth_;
        const bool parsed = ParseChoicesInside(brace, open, error);
        --depth_;
        return parsed;
    }

    bool ParseChoicesInside(Spintax::Node& brace, std::size_t open, SpintaxError& error) {
        while (true) {
            std::vector<Spintax::Node> choice;
            if (!ParseSequence(choice, /*inBrace=*/true, error)) {
                return false;
            }
            brace.choices.push_back(std::move(choice));
            if (at_ >= text_.size()) {
                error = ErrorAt(SpintaxError::Kind::UnclosedBrace, text_, open);
                return false;
            }
            const char c = text_[at_++];
            if (c == '}') {
                return true;
            }
            // c is '|': the next choice follows
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t depth_ = 0;  // braces open around the place read
};

void SpinInto(const std::vector<Spintax::Node>& nodes, RandomSource& random, std::string& out) {
    for (const Spintax::Node& node : nodes) {
        if (!node.IsBrace()) {
            out += node.text;
            continue;
        }
        const auto chosen = static_cast<std::size_t>(random.Below(node.choices.size()));
        SpinInto(node.choices[chosen], random, out);
    }
}

}  // namespace

bool HoldsSpintax(std::string_view bytes) {
    // Looks for a brace of choices on one line: "{", then a "|" and some text, then "}", none
    // escaped. A brace with no bar in it is the text's own ("} catch (A) {", "{}"), and "{|}"
    // offers nothing to choose.
    bool open = false;    // inside an unescaped "{" of this line, no other brace since
    bool bar = false;     // ... with an unescaped "|" in it
    bool choice = false;  // ... and something other than bars and blanks
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\\' && i + 1 < bytes.size() && IsSpecial(bytes[i + 1])) {
            ++i;  // an escaped character stands for itself
            choice = choice || open;
            continue;
        }
        if (c == '\n' || c == '\r') {
            open = false;
        } else if (c == '{') {
            open = true;
            bar = choice = false;
        } else if (c == '}') {
            if (open && bar && choice) {
                return true;
            }
            open = false;
        } else if (c == '|') {
            bar = bar || open;
        } else if (c != ' ' && c != '\t') {
            choice = choice || open;
        }
    }
    return false;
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

Spintax::Spintax(std::unique_ptr<Node> root) : root_(std::move(root)) {}
Spintax::Spintax(Spintax&&) noexcept = default;
Spintax& Spintax::operator=(Spintax&&) noexcept = default;
Spintax::~Spintax() = default;

std::optional<Spintax> Spintax::Parse(std::string_view bytes, SpintaxError* error) {
    SpintaxError found;
    Parser parser(bytes);
    auto nodes = parser.ParseAll(found);
    if (!nodes) {
        if (error != nullptr) {
            *error = found;
        }
        return std::nullopt;
    }
    // The whole text is one brace of one choice: spinning it is spinning that choice.
    auto root = std::make_unique<Node>();
    root->choices.push_back(std::move(*nodes));
    return Spintax(std::move(root));
}

std::string Spintax::Spin(RandomSource& random) const {
    std::string out;
    SpinInto(root_->choices.front(), random, out);
    return out;
}

std::string EscapeSpintax(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (IsSpecial(c)) {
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

std::optional<std::string> SpinSourceArticle(std::string bytes, RandomSource& random,
                                             SpintaxError& error) {
    const std::string_view text = UpToNul(bytes);
    if (!HoldsSpintax(text)) {
        return bytes;
    }
    const std::optional<Spintax> spintax = Spintax::Parse(text, &error);
    if (!spintax) {
        return std::nullopt;
    }
    return spintax->Spin(random);
}

std::string SpintaxNotProcessedMessage(const std::string& name, const SpintaxError& error) {
    return ": " + name + " is not processed: its spintax has " + DescribeSpintaxError(error);
}

}  // namespace pf
