/*
 * Pre-tokenizes the same bytes twice, with the last two rules on and then off, and checks that the
 * character tables of the words agree with each other and lead back to byte ranges of the input.
 */
#include <string_view>

#include "FuzzTargets.h"
#include "model/BertPreTokenizer.h"

namespace pf::fuzz {

int FuzzBertPreTokenizer(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool uncased : {true, false}) {
        const BertTextRules rules{true, true, uncased, uncased};
        std::size_t last = 0;
        for (const PreTokenizedWord& word : PreTokenizeBert(text, rules)) {
            // CharStarts holds one entry more than there are characters, the end of the word: two
            // one-byte characters need three entries, the last being 2.
            Require(word.CharCount() > 0 && word.CharStarts.size() == word.CharCount() + 1,
                    "a word has characters, each with its start");
            Require(word.CharStarts.back() == word.Text.size(), "the starts end at the word's end");
            for (std::size_t i = 0; i < word.CharCount(); ++i) {
                Require(word.SourceBegins[i] < word.SourceEnds[i] && word.SourceEnds[i] <= size,
                        "a character comes from bytes of the text");
                // Equal begins are allowed, so several characters may share one source position;
                // last runs on from word to word.
                Require(last <= word.SourceBegins[i], "characters come in the text's order");
                last = word.SourceBegins[i];
            }
        }
    }
    return 0;
}

}  // namespace pf::fuzz
