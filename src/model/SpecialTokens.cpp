/*
 * Cuts a text at its special tokens and hands the stretches between them to a callback, which may
 * append to the same vector, so that the pieces come out in the text's order. Add keeps the list
 * longest first, and Split relies on that order to settle ties. Offsets are bytes in the whole
 * text, not in a stretch.
 */
#include "model/SpecialTokens.h"

#include <algorithm>

namespace pf {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

void SpecialTokens::Add(std::string text, std::int32_t id, bool stripLeft, bool stripRight) {
    // An empty text would match at any position with length 0, and Split would never advance.
    if (text.empty()) {
        return;
    }
    tokens_.push_back({std::move(text), id, stripLeft, stripRight});
    std::stable_sort(tokens_.begin(), tokens_.end(),
                     [](const Token& a, const Token& b) { return a.text.size() > b.text.size(); });
}

void SpecialTokens::Split(std::string_view text, std::vector<TokenPiece>& pieces,
                          const std::function<void(std::string_view, std::size_t)>& segment) const {
    std::size_t at = 0;
    while (at < text.size()) {
        // The nearest special token's text, the longest where two start at one byte.
        std::size_t nearest = std::string_view::npos;
        const Token* found = nullptr;
        for (const Token& token : tokens_) {
            const std::size_t where = text.find(token.text, at);
            if (where < nearest) {
                nearest = where;
                found = &token;
            }
        }
        if (found == nullptr) {
            segment(text.substr(at), at);
            return;
        }
        std::size_t end = nearest;
        if (found->stripLeft) {
            while (end > at && IsBlank(text[end - 1])) {
                --end;
            }
        }
        if (end > at) {
            segment(text.substr(at, end - at), at);
        }
        pieces.push_back({found->id, nearest, nearest + found->text.size()});
        at = nearest + found->text.size();
        if (found->stripRight) {
            while (at < text.size() && IsBlank(text[at])) {
                ++at;
            }
        }
    }
}

}  // namespace pf
