#pragma once

// BERT's tokenizer: the text rules of BertPreTokenizer, then each word split into the longest
// pieces of the vocabulary from its start ("play", "##ing"); a word that does not split, or of
// more than 100 characters, is the unknown piece. The special tokens' own texts ("[MASK]") found
// in the input are those tokens, as the model's tokenizer reads them.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/BertPreTokenizer.h"
#include "model/ModelTokenizer.h"
#include "model/SpecialTokens.h"

namespace pf {

class WordPieceTokenizer : public ModelTokenizer {
public:
    // From tokenizer.json's parsed text (its model a WordPiece one), or from vocab.txt when
    // `json` is null; `label` names the file in errors.
    static std::unique_ptr<WordPieceTokenizer> Load(const std::filesystem::path& folder,
                                                    const nlohmann::json* json);

    std::vector<TokenPiece> Tokenize(std::string_view text) const override;
    std::string_view PieceText(std::int32_t id) const override;
    std::string DecodePiece(std::int32_t id) const override;
    std::size_t VocabularySize() const override { return pieces_.size(); }
    std::int32_t ClsId() const override { return cls_; }
    std::int32_t SepId() const override { return sep_; }
    std::int32_t MaskId() const override { return mask_; }

private:
    void AddPiece(std::string piece, std::int32_t id, const std::string& label);
    std::int32_t IdOf(const std::string& piece, const std::string& label) const;
    void SplitWord(const PreTokenizedWord& word, std::vector<TokenPiece>& out) const;

    BertTextRules rules_;
    std::string prefix_ = "##";
    std::size_t maxCharsPerWord_ = 100;
    std::unordered_map<std::string, std::int32_t> ids_;
    std::vector<std::string> pieces_;
    SpecialTokens specials_;
    std::int32_t cls_ = 0, sep_ = 0, mask_ = 0, unknown_ = 0;
};

}  // namespace pf
