#pragma once

// BERT's tokenizer: the text rules of BertPreTokenizer, then each word split into the longest
// pieces of the vocabulary from its start ("play", "##ing"); a word that does not split, or of
// more than 100 characters, is the unknown piece. The special tokens' own texts ("[MASK]") found
// in the input are those tokens, as the model's tokenizer reads them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/BertPreTokenizer.h"
#include "model/MaskedLanguageModel.h"

namespace pf {

class WordPieceTokenizer {
public:
    // The tokenizer of the model in `folder`: tokenizer.json when it is there, else vocab.txt
    // with tokenizer_config.json. Throws ModelError naming the file and what is wrong.
    static WordPieceTokenizer Load(const std::filesystem::path& folder);

    std::vector<TokenPiece> Tokenize(std::string_view text) const;
    std::string_view PieceText(std::int32_t id) const;
    std::size_t VocabularySize() const { return pieces_.size(); }
    std::int32_t ClsId() const { return cls_; }
    std::int32_t SepId() const { return sep_; }
    std::int32_t MaskId() const { return mask_; }
    std::int32_t UnknownId() const { return unknown_; }
    std::string_view MaskText() const { return PieceText(mask_); }

private:
    struct SpecialToken {
        std::string text;
        std::int32_t id = 0;
    };

    void AddPiece(std::string piece, std::int32_t id, const std::string& label);
    std::int32_t IdOf(const std::string& piece, const std::string& label) const;
    void TokenizeWords(std::string_view text, std::size_t offset,
                       std::vector<TokenPiece>& out) const;
    void SplitWord(const PreTokenizedWord& word, std::vector<TokenPiece>& out) const;

    BertTextRules rules_;
    std::string prefix_ = "##";
    std::size_t maxCharsPerWord_ = 100;
    std::unordered_map<std::string, std::int32_t> ids_;
    std::vector<std::string> pieces_;
    std::vector<SpecialToken> specials_;  // the longest first
    std::int32_t cls_ = 0, sep_ = 0, mask_ = 0, unknown_ = 0;
};

}  // namespace pf
