#pragma once

// The text rules BERT's tokenizers apply before WordPiece: control characters and invalid
// bytes dropped, every white space a blank, each CJK ideograph a word of its own, accents
// stripped (NFD, then the non-spacing marks dropped) and lower case for an uncased model, and
// each punctuation character a word of its own. Every character of a word keeps the bytes of
// the text it came from, so a piece can be mapped back to them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

struct BertTextRules {
    bool CleanText = true;
    bool SplitCjk = true;
    bool StripAccents = true;
    bool Lowercase = true;
};

struct PreTokenizedWord {
    std::string Text;                       // UTF-8, after the rules
    std::vector<std::size_t> CharStarts;    // each character's offset in Text, then Text.size()
    std::vector<std::size_t> SourceBegins;  // each character's first byte in the input
    std::vector<std::size_t> SourceEnds;    // and the byte after its last

    std::size_t CharCount() const { return SourceBegins.size(); }
};

// The words of `text` (bytes from `offset` on are numbered from `offset`). Never throws on any
// bytes: a byte that is not part of valid UTF-8 is dropped as the rules drop U+FFFD.
std::vector<PreTokenizedWord> PreTokenizeBert(std::string_view text, const BertTextRules& rules,
                                              std::size_t offset = 0);

}  // namespace pf
