#pragma once

// The tokens a tokenizer reads as themselves wherever their text stands in the input ("[MASK]",
// "<mask>"), found before the rest of the text is split into pieces. A token marked to strip
// on its left ("<mask>" of RoBERTa) takes the white space before it along.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/MaskedLanguageModel.h"

namespace pf {

class SpecialTokens {
public:
    void Add(std::string text, std::int32_t id, bool stripLeft = false, bool stripRight = false);

    // Calls `segment` for each stretch of text between special tokens (with the offset of its
    // first byte) and appends each special token found to `pieces`, in the text's order.
    void Split(std::string_view text, std::vector<TokenPiece>& pieces,
               const std::function<void(std::string_view, std::size_t)>& segment) const;

private:
    struct Token {
        std::string text;
        std::int32_t id = 0;
        bool stripLeft = false;
        bool stripRight = false;
    };
    std::vector<Token> tokens_;  // the longest first
};

}  // namespace pf
