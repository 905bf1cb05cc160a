#include "model/WordPieceTokenizer.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "model/ModelError.h"

namespace pf {

namespace {

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw ModelError(path.string() + ": cannot be read");
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

nlohmann::json ReadJsonObject(const std::filesystem::path& path) {
    nlohmann::json json = nlohmann::json::parse(ReadWholeFile(path), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        throw ModelError(path.string() + ": not a JSON object");
    }
    return json;
}

// A special token in tokenizer_config.json: its text, or an object holding it as "content".
std::string TokenText(const nlohmann::json& config, const char* key, const char* fallback) {
    const auto found = config.find(key);
    if (found != config.end()) {
        if (found->is_string()) {
            return found->get<std::string>();
        }
        if (found->is_object() && found->contains("content") && (*found)["content"].is_string()) {
            return (*found)["content"].get<std::string>();
        }
    }
    return fallback;
}

bool Flag(const nlohmann::json& object, const char* key, bool fallback) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

}  // namespace

WordPieceTokenizer WordPieceTokenizer::Load(const std::filesystem::path& folder) {
    WordPieceTokenizer tokenizer;
    const auto configPath = folder / "tokenizer_config.json";
    nlohmann::json config = nlohmann::json::object();
    if (std::filesystem::exists(configPath)) {
        config = ReadJsonObject(configPath);
    }
    const auto jsonPath = folder / "tokenizer.json";
    const auto vocabPath = folder / "vocab.txt";
    std::string label;
    if (std::filesystem::exists(jsonPath)) {
        label = jsonPath.string();
        const nlohmann::json json = ReadJsonObject(jsonPath);
        const auto model = json.find("model");
        // Older files leave the type out; a WordPiece model is the one without merges.
        if (model == json.end() || !model->is_object() || model->contains("merges") ||
            model->value("type", "WordPiece") != "WordPiece") {
            throw ModelError(label +
                             ": not a WordPiece tokenizer (the only kind this program reads)");
        }
        const auto vocab = model->find("vocab");
        if (vocab == model->end() || !vocab->is_object()) {
            throw ModelError(label + ": the tokenizer has no vocabulary");
        }
        tokenizer.pieces_.resize(vocab->size());
        for (const auto& [piece, id] : vocab->items()) {
            if (!id.is_number_unsigned() || id.get<std::uint64_t>() >= vocab->size()) {
                throw ModelError(label + ": the piece \"" + piece +
                                 "\" has no id below the vocabulary's size");
            }
            tokenizer.AddPiece(piece, id.get<std::int32_t>(), label);
        }
        if (const auto prefix = model->find("continuing_subword_prefix");
            prefix != model->end() && prefix->is_string()) {
            tokenizer.prefix_ = prefix->get<std::string>();
        }
        if (const auto most = model->find("max_input_chars_per_word");
            most != model->end() && most->is_number_unsigned()) {
            tokenizer.maxCharsPerWord_ = most->get<std::size_t>();
        }
        const std::string unknown = model->value("unk_token", "[UNK]");
        tokenizer.unknown_ = tokenizer.IdOf(unknown, label);

        const auto normalizer = json.find("normalizer");
        if (normalizer != json.end() && normalizer->is_object()) {
            if (normalizer->value("type", "") != "BertNormalizer") {
                throw ModelError(label + ": the normalizer \"" + normalizer->value("type", "") +
                                 "\" is not one this program reads (BertNormalizer)");
            }
            tokenizer.rules_.CleanText = Flag(*normalizer, "clean_text", true);
            tokenizer.rules_.SplitCjk = Flag(*normalizer, "handle_chinese_chars", true);
            tokenizer.rules_.Lowercase = Flag(*normalizer, "lowercase", true);
            tokenizer.rules_.StripAccents =
                Flag(*normalizer, "strip_accents", tokenizer.rules_.Lowercase);
        }
        if (const auto added = json.find("added_tokens");
            added != json.end() && added->is_array()) {
            for (const auto& token : *added) {
                if (token.is_object() && token.contains("content") &&
                    token["content"].is_string() && token.contains("id") &&
                    token["id"].is_number_unsigned() &&
                    token["id"].get<std::uint64_t>() < tokenizer.pieces_.size() &&
                    !Flag(token, "normalized", false) &&
                    !token["content"].get_ref<const std::string&>().empty()) {
                    tokenizer.specials_.push_back(
                        {token["content"].get<std::string>(), token["id"].get<std::int32_t>()});
                }
            }
        }
    } else if (std::filesystem::exists(vocabPath)) {
        label = vocabPath.string();
        std::istringstream lines(ReadWholeFile(vocabPath));
        std::string line;
        std::int32_t id = 0;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            tokenizer.pieces_.emplace_back();
            tokenizer.AddPiece(line, id++, label);
        }
        if (tokenizer.pieces_.empty()) {
            throw ModelError(label + ": the vocabulary is empty");
        }
        tokenizer.rules_.Lowercase = Flag(config, "do_lower_case", true);
        tokenizer.rules_.StripAccents = Flag(config, "strip_accents", tokenizer.rules_.Lowercase);
        tokenizer.rules_.SplitCjk = Flag(config, "tokenize_chinese_chars", true);
        tokenizer.unknown_ = tokenizer.IdOf(TokenText(config, "unk_token", "[UNK]"), label);
        for (const char* key : {"unk_token", "sep_token", "pad_token", "cls_token", "mask_token"}) {
            const std::string text = TokenText(config, key, "");
            if (const auto found = tokenizer.ids_.find(text);
                !text.empty() && found != tokenizer.ids_.end()) {
                tokenizer.specials_.push_back({text, found->second});
            }
        }
    } else {
        throw ModelError(folder.string() + ": holds neither tokenizer.json nor vocab.txt");
    }
    tokenizer.cls_ = tokenizer.IdOf(TokenText(config, "cls_token", "[CLS]"), label);
    tokenizer.sep_ = tokenizer.IdOf(TokenText(config, "sep_token", "[SEP]"), label);
    tokenizer.mask_ = tokenizer.IdOf(TokenText(config, "mask_token", "[MASK]"), label);
    std::stable_sort(
        tokenizer.specials_.begin(), tokenizer.specials_.end(),
        [](const SpecialToken& a, const SpecialToken& b) { return a.text.size() > b.text.size(); });
    return tokenizer;
}

void WordPieceTokenizer::AddPiece(std::string piece, std::int32_t id, const std::string& label) {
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

std::string_view WordPieceTokenizer::PieceText(std::int32_t id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= pieces_.size()) {
        return {};
    }
    return pieces_[static_cast<std::size_t>(id)];
}

std::vector<TokenPiece> WordPieceTokenizer::Tokenize(std::string_view text) const {
    std::vector<TokenPiece> pieces;
    std::size_t at = 0;
    while (at < text.size()) {
        // The nearest special token's text, the longest where two start at one byte.
        std::size_t nearest = std::string_view::npos;
        const SpecialToken* special = nullptr;
        for (const SpecialToken& candidate : specials_) {
            const std::size_t found = text.find(candidate.text, at);
            if (found < nearest) {
                nearest = found;
                special = &candidate;
            }
        }
        const std::size_t end = special != nullptr ? nearest : text.size();
        TokenizeWords(text.substr(at, end - at), at, pieces);
        if (special == nullptr) {
            break;
        }
        pieces.push_back({special->id, nearest, nearest + special->text.size()});
        at = nearest + special->text.size();
    }
    return pieces;
}

void WordPieceTokenizer::TokenizeWords(std::string_view text, std::size_t offset,
                                       std::vector<TokenPiece>& out) const {
    for (const PreTokenizedWord& word : PreTokenizeBert(text, rules_, offset)) {
        SplitWord(word, out);
    }
}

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
            candidate.append(word.Text, word.CharStarts[start],
                             word.CharStarts[end] - word.CharStarts[start]);
            if (const auto found = ids_.find(candidate); found != ids_.end()) {
                id = found->second;
                break;
            }
        }
        if (id < 0) {
            out.resize(firstPiece);
            out.push_back({unknown_, word.SourceBegins.front(), word.SourceEnds.back()});
            return;
        }
        out.push_back({id, word.SourceBegins[start], word.SourceEnds[end - 1]});
        start = end;
    }
}

}  // namespace pf
