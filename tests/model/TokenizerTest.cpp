#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelTestSupport.h"

namespace pf {
namespace {

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// Every awkward text of the fixture (accents, punctuation, numbers, long words, unknown pieces,
// CJK, control characters, invalid UTF-8, special tokens) gives the reference tokenizer's ids,
// and each piece the bytes the reference maps it to.
TEST(TokenizerTest, MatchesTheReferenceOnAwkwardTexts) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    for (const auto& entry : test::ReferenceFixture()["tokenizer"]) {
        const std::string text = entry.contains("text") ? entry["text"].get<std::string>()
                                                        : FromHex(entry["hex"].get<std::string>());
        SCOPED_TRACE(entry.contains("text") ? text : "hex " + entry["hex"].get<std::string>());
        const std::vector<TokenPiece> pieces = model->Tokenize(text);
        std::vector<std::int32_t> ids;
        std::vector<std::vector<std::size_t>> offsets;
        for (const TokenPiece& piece : pieces) {
            ids.push_back(piece.id);
            offsets.push_back({piece.begin, piece.end});
        }
        EXPECT_EQ(ids, entry["ids"].get<std::vector<std::int32_t>>());
        EXPECT_EQ(offsets, entry["offsets"].get<std::vector<std::vector<std::size_t>>>());
    }
}

TEST(TokenizerTest, WordsPiecesAndSpecialIds) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    EXPECT_EQ(model->PieceText(model->ClsId()), "[CLS]");
    EXPECT_EQ(model->PieceText(model->SepId()), "[SEP]");
    EXPECT_EQ(model->PieceText(model->MaskId()), "[MASK]");
    const std::vector<std::int32_t> pieces = model->PiecesOfWord("unhappiness");
    ASSERT_GE(pieces.size(), 2u);
    std::string joined;
    for (const std::int32_t id : pieces) {
        const std::string_view text = model->PieceText(id);
        joined += text.starts_with("##") ? text.substr(2) : text;
    }
    EXPECT_EQ(joined, "unhappiness");
    EXPECT_EQ(model->PieceText(-1), "");
    EXPECT_EQ(model->PieceText(static_cast<std::int32_t>(model->VocabularySize())), "");
}

// Any bytes at all: no throw, and every piece inside the text in order.
TEST(TokenizerTest, NeverThrowsOnAnyBytes) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    std::string bytes;
    for (int i = 0; i < 4096; ++i) {
        bytes += static_cast<char>((i * 7919 + i / 3) & 0xFF);
    }
    const std::vector<TokenPiece> pieces = model->Tokenize(bytes);
    EXPECT_FALSE(pieces.empty());
    std::size_t last = 0;
    for (const TokenPiece& piece : pieces) {
        EXPECT_LE(last, piece.begin);
        EXPECT_LT(piece.begin, piece.end);
        EXPECT_LE(piece.end, bytes.size());
        last = piece.begin;
    }
}

}  // namespace
}  // namespace pf
