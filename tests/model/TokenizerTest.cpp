#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "model/HubCache.h"
#include "model/HubDownload.h"
#include "model/ModelError.h"
#include "model/ModelTokenizer.h"
#include "support/TempDir.h"

namespace pf {
namespace {

// A folder holding the tokenizer of the model named: its snapshot in the cache when the whole
// model is there, else its tokenizer's files fetched once into a cache of this test's own.
// Nullopt, saying why in `missing`, when neither can be had.
std::optional<std::filesystem::path> TokenizerFolder(const std::string& name,
                                                     std::string& missing) {
    if (auto cached = FindCachedModel(name)) {
        return cached;
    }
    HubDownloadRequest request;
    request.name = name;
    request.cache = PF_TEST_TOKENIZER_CACHE;
    static constexpr WantedModelFile kTokenizerFiles[] = {
        {"config.json", true}, {"tokenizer.json", true}, {"tokenizer_config.json", false}};
    request.files = kTokenizerFiles;
    if (request.hub.offline) {
        missing = name + " is not in the Hugging Face cache and HF_HUB_OFFLINE is set";
        return std::nullopt;
    }
    try {
        return DownloadModel(request);
    } catch (const ModelError& error) {
        missing = name + "'s tokenizer cannot be downloaded: " + error.what();
        return std::nullopt;
    }
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

void ExpectReferencePieces(
    const nlohmann::json& table,
    const std::function<std::vector<TokenPiece>(const std::string&)>& tokenize) {
    for (const auto& entry : table) {
        const std::string text = entry.contains("text") ? entry["text"].get<std::string>()
                                                        : FromHex(entry["hex"].get<std::string>());
        SCOPED_TRACE(entry.contains("text") ? text : "hex " + entry["hex"].get<std::string>());
        std::vector<std::int32_t> ids;
        std::vector<std::vector<std::size_t>> offsets;
        for (const TokenPiece& piece : tokenize(text)) {
            ids.push_back(piece.id);
            offsets.push_back({piece.begin, piece.end});
        }
        EXPECT_EQ(ids, entry["ids"].get<std::vector<std::int32_t>>());
        EXPECT_EQ(offsets, entry["offsets"].get<std::vector<std::vector<std::size_t>>>());
    }
}

// Every awkward text of the fixture (accents, punctuation, numbers, long words, unknown pieces,
// CJK, control characters, invalid UTF-8, special tokens) gives the reference tokenizer's ids,
// and each piece the bytes the reference maps it to.
TEST(TokenizerTest, MatchesTheReferenceOnAwkwardTexts) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    ExpectReferencePieces(test::ReferenceFixture()["tokenizer"],
                          [&](const std::string& text) { return model->Tokenize(text); });
}

// RoBERTa's byte-level BPE on the same texts: GPT-2's splits, blanks kept in the pieces and left
// out of their spans, invalid bytes as U+FFFD, "<mask>" taking the blank before it.
TEST(TokenizerTest, ByteLevelBpeMatchesTheReferenceOnAwkwardTexts) {
    std::ifstream file(test::TestDataFolder() / "model" / "roberta-base-tokenizer.json");
    const nlohmann::json fixture = nlohmann::json::parse(file);
    std::string missing;
    const auto folder = TokenizerFolder(fixture["model"].get<std::string>(), missing);
    if (!folder) {
        GTEST_SKIP() << missing;
    }
    const auto tokenizer = ModelTokenizer::Load(*folder);
    ExpectReferencePieces(fixture["tokenizer"],
                          [&](const std::string& text) { return tokenizer->Tokenize(text); });
    EXPECT_EQ(tokenizer->PieceText(tokenizer->MaskId()), "<mask>");
    const auto pieces = tokenizer->Tokenize(" the");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(tokenizer->PieceText(pieces[0].id), "Ġthe");
    EXPECT_EQ(tokenizer->DecodePiece(pieces[0].id), " the");
}

TEST(TokenizerTest, WordsPiecesAndSpecialIds) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    const auto sentence = test::ReferenceFixture()["sentences"][0];
    const auto ids = sentence["ids"].get<std::vector<std::int32_t>>();
    EXPECT_EQ(model->ClsId(), ids.front());
    EXPECT_EQ(model->SepId(), ids.back());
    EXPECT_EQ(model->MaskId(), ids[sentence["mask_position"].get<std::size_t>()]);
    // A word's pieces, decoded one by one, spell the word (after the blank that stands before it
    // in a sentence, for a tokenizer that keeps blanks).
    const std::vector<std::int32_t> pieces = model->PiecesOfWord("unhappiness");
    ASSERT_GE(pieces.size(), 2u);
    std::string joined;
    for (const std::int32_t id : pieces) {
        joined += model->DecodedPiece(id);
    }
    EXPECT_EQ(joined.substr(joined.find_first_not_of(' ')), "unhappiness");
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
        EXPECT_LE(piece.begin, piece.end);  // a piece of blanks alone may cover none
        EXPECT_LE(piece.end, bytes.size());
        last = piece.begin;
    }
}

}  // namespace
}  // namespace pf
