#pragma once

// RoBERTa's tokenizer: the text split as GPT-2 splits it (a word with the blank before it,
// numbers, runs of other signs, blanks), each split's UTF-8 bytes written as printable
// characters ("Ġ" for the blank), then merged by the ranked merges of the vocabulary ("Ġ t",
// "Ġt he"). Bytes that are not valid UTF-8 are U+FFFD, as a decoder gives them.

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/ModelTokenizer.h"
#include "model/SpecialTokens.h"

namespace pf {

class ByteLevelBpeTokenizer : public ModelTokenizer {
public:
    // From tokenizer.json's parsed text (its model a BPE one over a ByteLevel pre-tokenizer).
    static std::unique_ptr<ByteLevelBpeTokenizer> Load(const std::filesystem::path& folder,
                                                       const nlohmann::json& json);

    std::vector<TokenPiece> Tokenize(std::string_view text) const override;
    std::string_view PieceText(std::int32_t id) const override;
    std::string DecodePiece(std::int32_t id) const override;
    std::size_t VocabularySize() const override { return pieces_.size(); }
    std::int32_t ClsId() const override { return cls_; }
    std::int32_t SepId() const override { return sep_; }
    std::int32_t MaskId() const override { return mask_; }

private:
    // One character of the byte-level text: its bytes' printable form and the input's bytes.
    struct Symbol {
        std::string text;
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    void TokenizeSegment(std::string_view text, std::size_t offset,
                         std::vector<TokenPiece>& out) const;
    void MergeWord(std::vector<Symbol> symbols, std::vector<TokenPiece>& out) const;

    std::unordered_map<std::string, std::int32_t> ids_;
    std::vector<std::string> pieces_;
    std::unordered_map<std::string, std::size_t> mergeRanks_;  // "left right" -> rank
    SpecialTokens specials_;
    bool addPrefixSpace_ = false;
    std::int32_t cls_ = 0, sep_ = 0, mask_ = 0;
};

}  // namespace pf
