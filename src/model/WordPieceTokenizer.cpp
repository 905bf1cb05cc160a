/*
 * Builds a vocabulary from tokenizer.json or vocab.txt and splits text into its pieces. Load fills
 * the piece table and its reverse map through AddPiece, sets the rules and special tokens, and
 * throws rather than return a tokenizer without one of the ids it needs. Tokenize looks for
 * special tokens first, then pre-tokenizes each stretch between them and passes its words to
 * SplitWord, which appends to the same vector. Positions in the pieces refer to the source text,
 * not to the normalised words.
 */
#include "model/WordPieceTokenizer.h"

#include <sstream>

#include "model/ModelError.h"
#include "model/TokenizerFiles.h"

namespace pf {

std::unique_ptr<WordPieceTokenizer> WordPieceTokenizer::Load(const std::filesystem::path& folder,
                                                             const nlohmann::json* json) {
    auto tokenizer = std::make_unique<WordPieceTokenizer>();
    const nlohmann::json config = ReadTokenizerConfig(folder);
    std::string label;
    if (json != nullptr) {
        label = (folder / "tokenizer.json").string();
        // The caller must pass an object that holds "model": the const operator[] neither adds a
        // missing key nor reports it.
        const nlohmann::json& model = (*json)["model"];
        const auto vocab = model.find("vocab");
        if (vocab == model.end() || !vocab->is_object()) {
            throw ModelError(label + ": the tokenizer has no vocabulary");
        }
        // Sized before the loop because AddPiece writes at index id; hence the check below that
        // each id is under the size: with 3 pieces, an id of 3 is refused.
        tokenizer->pieces_.resize(vocab->size());
        for (const auto& [piece, id] : vocab->items()) {
            if (!id.is_number_unsigned() || id.get<std::uint64_t>() >= vocab->size()) {
                throw ModelError(label + ": the piece \"" + piece +
                                 "\" has no id below the vocabulary's size");
            }
            tokenizer->AddPiece(piece, id.get<std::int32_t>(), label);
        }
        if (const auto prefix = model.find("continuing_subword_prefix");
            prefix != model.end() && prefix->is_string()) {
            tokenizer->prefix_ = prefix->get<std::string>();
        }
        if (const auto most = model.find("max_input_chars_per_word");
            most != model.end() && most->is_number_unsigned()) {
            tokenizer->maxCharsPerWord_ = most->get<std::size_t>();
        }
        tokenizer->unknown_ = tokenizer->IdOf(model.value("unk_token", "[UNK]"), label);

        const auto normalizer = json->find("normalizer");
        if (normalizer != json->end() && normalizer->is_object()) {
            if (normalizer->value("type", "") != "BertNormalizer") {
                throw ModelError(label + ": the normalizer \"" + normalizer->value("type", "") +
                                 "\" is not one this program reads (BertNormalizer)");
            }
            BertTextRules& rules = tokenizer->rules_;
            rules.CleanText = JsonFlag(*normalizer, "clean_text", true);
            rules.SplitCjk = JsonFlag(*normalizer, "handle_chinese_chars", true);
            rules.Lowercase = JsonFlag(*normalizer, "lowercase", true);
            // Read after the lowercase flag, whose value it takes when strip_accents is null or
            // absent.
            rules.StripAccents = JsonFlag(*normalizer, "strip_accents", rules.Lowercase);
        }
        if (const auto added = json->find("added_tokens");
            added != json->end() && added->is_array()) {
            // An entry that fails one of these tests is skipped, not an error; an id outside the
            // piece table would have no text in PieceText.
            for (const auto& token : *added) {
                // A token matched after the normalizer would need its text normalised too; BERT's
                // special tokens are all matched on the input as it stands.
                if (token.is_object() && token.contains("content") &&
                    token["content"].is_string() && token.contains("id") &&
                    token["id"].is_number_unsigned() &&
                    token["id"].get<std::uint64_t>() < tokenizer->pieces_.size() &&
                    !JsonFlag(token, "normalized", false)) {
                    tokenizer->specials_.Add(
                        token["content"].get<std::string>(), token["id"].get<std::int32_t>(),
                        JsonFlag(token, "lstrip", false), JsonFlag(token, "rstrip", false));
                }
            }
        }
    } else {
        const auto vocabPath = folder / "vocab.txt";
        label = vocabPath.string();
        std::istringstream lines(ReadTokenizerFile(vocabPath));
        std::string line;
        std::int32_t id = 0;
        while (std::getline(lines, line)) {
            // The file is read as binary, so a line ending in "\r\n" still has its '\r' here, and
            // the piece would never match a word.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            // A piece's id is its line number, counted from 0; the table grows first so that
            // AddPiece has a slot at that index.
            tokenizer->pieces_.emplace_back();
            tokenizer->AddPiece(line, id++, label);
        }
        if (tokenizer->pieces_.empty()) {
            throw ModelError(label + ": the vocabulary is empty");
        }
        BertTextRules& rules = tokenizer->rules_;
        rules.Lowercase = JsonFlag(config, "do_lower_case", true);
        rules.StripAccents = JsonFlag(config, "strip_accents", rules.Lowercase);
        rules.SplitCjk = JsonFlag(config, "tokenize_chinese_chars", true);
        tokenizer->unknown_ =
            tokenizer->IdOf(SpecialTokenText(config, "unk_token", "[UNK]"), label);
        for (const char* key : {"unk_token", "sep_token", "pad_token", "cls_token", "mask_token"}) {
            const std::string text = SpecialTokenText(config, key, "");
            // A token absent from the vocabulary is passed over here, whereas IdOf throws.
            if (const auto found = tokenizer->ids_.find(text); found != tokenizer->ids_.end()) {
                tokenizer->specials_.Add(text, found->second);
            }
        }
    }
    // With tokenizer.json too, these three texts come from tokenizer_config.json or the defaults,
    // and each must be in the vocabulary.
    tokenizer->cls_ = tokenizer->IdOf(SpecialTokenText(config, "cls_token", "[CLS]"), label);
    tokenizer->sep_ = tokenizer->IdOf(SpecialTokenText(config, "sep_token", "[SEP]"), label);
    tokenizer->mask_ = tokenizer->IdOf(SpecialTokenText(config, "mask_token", "[MASK]"), label);
    return tokenizer;
}

void WordPieceTokenizer::AddPiece(std::string piece, std::int32_t id, const std::string& label) {
    // emplace copies the piece, which leaves it whole for the message and for the move into the
    // table.
    if (!ids_.emplace(piece, id).second) {
        throw ModelError(label + ": the piece \"" + piece + "\" is in the vocabulary twice");
    }
    pieces_[static_cast<std::size_t>(id)] = std::move(piece);
}

std::int32_t WordPieceTokenizer::IdOf(const std::string& piece, const std::string& label) const {
    const auto found = ids_.find(piece);
    if (found == ids_.end()) {
        throw ModelError(label + ": the vocabulary has no \"" + piece + "\"");
    }
    return found->second;
}

// The view points into pieces_, so it must not outlive the tokenizer; an id out of range gives an
// empty view.
std::string_view WordPieceTokenizer::PieceText(std::int32_t id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= pieces_.size()) {
        return {};
    }
    return pieces_[static_cast<std::size_t>(id)];
}

std::string WordPieceTokenizer::DecodePiece(std::int32_t id) const {
    std::string_view piece = PieceText(id);
    // "##ing" gives "ing", but a piece that is nothing more than the prefix, "##", keeps its text.
    if (piece.size() > prefix_.size() && piece.starts_with(prefix_)) {
        piece.remove_prefix(prefix_.size());
    }
    return std::string(piece);
}

std::vector<TokenPiece> WordPieceTokenizer::Tokenize(std::string_view text) const {
    std::vector<TokenPiece> pieces;
    // Positions within a segment start at 0, so its offset goes along to place the words in the
    // whole text, as the special tokens' pieces are.
    specials_.Split(text, pieces, [&](std::string_view segment, std::size_t offset) {
        for (const PreTokenizedWord& word : PreTokenizeBert(segment, rules_, offset)) {
            SplitWord(word, pieces);
        }
    });
    return pieces;
}

// Greedy longest match: if "play" and "##ing" are the longest that fit, "playing" is tried from 7
// characters down to 4, then "##ing" is found at once from 4. It never goes back to a shorter
// earlier piece, so a dead end later in the word makes the whole word unknown.
void WordPieceTokenizer::SplitWord(const PreTokenizedWord& word,
                                   std::vector<TokenPiece>& out) const {
    const std::size_t chars = word.CharCount();
    if (chars > maxCharsPerWord_) {
        out.push_back({unknown_, word.SourceBegins.front(), word.SourceEnds.back()});
        return;
    }
    const std::size_t firstPiece = out.size();
    std::string candidate;
    for (std::size_t start = 0; start < chars;) {
        std::size_t end = chars;
        std::int32_t id = -1;
        for (; end > start; --end) {
            candidate.assign(start > 0 ? prefix_ : std::string());
            // CharStarts is also read at index chars, so it must hold one entry past the last
            // character's start.
            candidate.append(word.Text, word.CharStarts[start],
                             word.CharStarts[end] - word.CharStarts[start]);
            if (const auto found = ids_.find(candidate); found != ids_.end()) {
                id = found->second;
                break;
            }
        }
        if (id < 0) {
            // Drops this word's pieces alone; those of earlier words lie before firstPiece and
            // stay.
            out.resize(firstPiece);
            out.push_back({unknown_, word.SourceBegins.front(), word.SourceEnds.back()});
            return;
        }
        out.push_back({id, word.SourceBegins[start], word.SourceEnds[end - 1]});
        start = end;
    }
}

}  // namespace pf
