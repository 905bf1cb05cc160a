/*
 * Turns text into the ids of a GPT-2 style byte-level BPE vocabulary, and ids back into bytes.
 * Load checks the tokenizer's JSON and fills the tables that the other methods read. Tokenize
 * handles each segment that specials_ hands back: TokenizeSegment decodes it and cuts it by
 * GPT-2's pattern, and MergeWord joins the byte symbols of each split by merge rank and looks up
 * what is left. Every symbol carries its range of source bytes, from which a piece's range is
 * worked out.
 */
#include "model/ByteLevelBpeTokenizer.h"

#include <unicode/uchar.h>

#include <array>
#include <limits>

#include "common/Encoding.h"

#include "model/ModelError.h"
#include "model/TokenizerFiles.h"

namespace pf {

namespace {

// Each byte as the printable character GPT-2's vocabulary writes it: the printable bytes of
// Latin-1 as themselves, the others (blanks, controls) as U+0100 onwards in their order.
struct ByteAlphabet {
    std::array<std::string, 256> text;
    std::array<char32_t, 256> character{};

    ByteAlphabet() {
        char32_t next = 256;
        for (int b = 0; b < 256; ++b) {
            const bool printable =
                (b >= 33 && b <= 126) || (b >= 161 && b <= 172) || (b >= 174 && b <= 255);
            // Bytes 0 to 32 are the first without a character of their own and take U+0100 to
            // U+0120, so a line feed is written U+010A and a blank U+0120.
            character[b] = printable ? static_cast<char32_t>(b) : next++;
            AppendUtf8(text[b], character[b]);
        }
    }

    // The byte a printable character stands for; -1 for none.
    int ByteOf(char32_t c) const {
        // A linear search, used by DecodePiece only; tokenizing goes the other way, by index.
        for (int b = 0; b < 256; ++b) {
            if (character[b] == c) {
                return b;
            }
        }
        return -1;
    }
};

const ByteAlphabet& Alphabet() {
    // Built on first use, and only once even when several threads get here together.
    static const ByteAlphabet alphabet;
    return alphabet;
}

struct CodePoint {
    char32_t value = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The text's code points as a UTF-8 decoder that replaces errors gives them: each maximal
// part of a sequence that cannot be completed is one U+FFFD, covering its bytes.
std::vector<CodePoint> Decode(std::string_view text, std::size_t offset) {
    std::vector<CodePoint> points;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        char32_t value = 0;
        // Narrowing it for E0, ED, F0 and F4 rules out overlong forms, surrogates and values above
        // U+10FFFF, so the finished value needs no check.
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (lead < 0x80) {
            length = 1, value = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, value = lead & 0x0F;
            low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, value = lead & 0x07;
            low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        // The bytes accepted so far. The byte that breaks a sequence is not counted and is decoded
        // afresh: E2 82 41 gives one U+FFFD over two bytes, then "A". A byte that can't lead a
        // sequence gives a U+FFFD by itself.
        std::size_t taken = 1;
        bool valid = length > 0;
        for (; valid && taken < length; ++taken) {
            if (at + taken >= text.size()) {
                valid = false;
                break;
            }
            const auto next = static_cast<unsigned char>(text[at + taken]);
            const unsigned char from = taken == 1 ? low : 0x80, to = taken == 1 ? high : 0xBF;
            if (next < from || next > to) {
                valid = false;
                break;
            }
            value = (value << 6) | (next & 0x3F);
        }
        points.push_back({valid ? value : 0xFFFD, offset + at, offset + at + taken});
        at += taken;
    }
    return points;
}

bool IsLetter(char32_t c) {
    return (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0;
}
bool IsNumber(char32_t c) {
    return (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0;
}
bool IsSpace(char32_t c) {
    return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0;
}
// Combining marks fall in this class: an e followed by U+0301 is cut into two splits.
bool IsOther(char32_t c) {
    return !IsSpace(c) && !IsLetter(c) && !IsNumber(c);
}

// The length of the split starting at points[at], as GPT-2's pattern finds it:
// 's|'t|'re|'ve|'m|'ll|'d| ?\p{L}+| ?\p{N}+| ?[^\s\p{L}\p{N}]+|\s+(?!\S)|\s+
std::size_t SplitLength(const std::vector<CodePoint>& points, std::size_t at) {
    const std::size_t size = points.size();
    // Gives 0 past the end, so looking two characters ahead needs no check.
    auto c = [&](std::size_t i) { return i < size ? points[i].value : char32_t{0}; };
    // Only the letters right after the apostrophe count, not where the word ends: "'dog" is cut
    // into "'d" and "og". After a blank the apostrophe is reached as the body below instead, so "
    // 's" gives " '" and "s".
    if (c(at) == '\'' && at + 1 < size) {
        const char32_t a = c(at + 1), b = c(at + 2);
        if ((a == 'r' && b == 'e') || (a == 'v' && b == 'e') || (a == 'l' && b == 'l')) {
            return 3;
        }
        if (a == 's' || a == 't' || a == 'm' || a == 'd') {
            return 2;
        }
    }
    // One plain blank goes with the run after it; a tab or line feed does not. " 42km" is cut into
    // " 42" and "km".
    const std::size_t body = c(at) == ' ' && at + 1 < size ? at + 1 : at;
    for (bool (*inClass)(char32_t) : {&IsLetter, &IsNumber, &IsOther}) {
        if (body < size && inClass(c(body))) {
            std::size_t end = body + 1;
            while (end < size && inClass(c(end))) {
                ++end;
            }
            return end - at;
        }
    }
    // Blanks: all of them at the end of the text; before something else, all but the last,
    // which goes with what follows; a single one before something else alone.
    std::size_t end = at;
    while (end < size && IsSpace(c(end))) {
        ++end;
    }
    // For two blanks before "b" this returns 1, and the next call takes " b" as one split.
    if (end < size && end - at > 1) {
        return end - at - 1;
    }
    // A character in none of the three classes is white space, so the length is at least 1 and the
    // loop in TokenizeSegment moves on.
    return end - at;
}

}  // namespace

std::unique_ptr<ByteLevelBpeTokenizer> ByteLevelBpeTokenizer::Load(
    const std::filesystem::path& folder, const nlohmann::json& json) {
    const std::string label = (folder / "tokenizer.json").string();
    auto tokenizer = std::make_unique<ByteLevelBpeTokenizer>();
    // The JSON is const, so operator[] needs the key to exist: the caller must have made sure of
    // "model".
    const nlohmann::json& model = json["model"];
    const auto preTokenizer = json.find("pre_tokenizer");
    if (preTokenizer == json.end() || !preTokenizer->is_object() ||
        preTokenizer->value("type", "") != "ByteLevel") {
        throw ModelError(
            label +
            ": a BPE tokenizer without the ByteLevel pre-tokenizer, not one this program reads");
    }
    tokenizer->addPrefixSpace_ = JsonFlag(*preTokenizer, "add_prefix_space", false);
    // A normalizer would change the text before it is split. Nothing here applies one, so the ids
    // would not be those the model was trained with.
    if (const auto normalizer = json.find("normalizer");
        normalizer != json.end() && !normalizer->is_null()) {
        throw ModelError(label + ": a BPE tokenizer with a normalizer, not one this program reads");
    }
    const auto vocab = model.find("vocab");
    const auto merges = model.find("merges");
    if (vocab == model.end() || !vocab->is_object() || merges == model.end() ||
        !merges->is_array()) {
        throw ModelError(label + ": the tokenizer has no vocabulary or no merges");
    }
    tokenizer->pieces_.resize(vocab->size());
    for (const auto& [piece, id] : vocab->items()) {
        // pieces_ has one slot for each vocabulary entry, so an id equal to its size or above
        // would write outside it.
        if (!id.is_number_unsigned() || id.get<std::uint64_t>() >= vocab->size() ||
            !tokenizer->ids_.emplace(piece, id.get<std::int32_t>()).second) {
            throw ModelError(label + ": the piece \"" + piece +
                             "\" has no id of its own below the vocabulary's size");
        }
        tokenizer->pieces_[id.get<std::size_t>()] = piece;
    }
    for (std::size_t rank = 0; rank < merges->size(); ++rank) {
        const auto& merge = (*merges)[rank];
        // Both ways of writing a merge, "a b" and ["a", "b"], become the key "a b", which
        // MergeWord builds for its lookup. A blank can part the two because the byte alphabet
        // writes a text's blank as U+0120.
        std::string pair;
        if (merge.is_string()) {
            pair = merge.get<std::string>();
        } else if (merge.is_array() && merge.size() == 2 && merge[0].is_string() &&
                   merge[1].is_string()) {
            pair = merge[0].get<std::string>() + " " + merge[1].get<std::string>();
        } else {
            throw ModelError(label + ": merge " + std::to_string(rank) +
                             " is not a pair of pieces");
        }
        tokenizer->mergeRanks_.emplace(pair, rank);
    }
    if (const auto added = json.find("added_tokens"); added != json.end() && added->is_array()) {
        for (const auto& token : *added) {
            // An entry of another shape, or with an id outside the vocabulary, is passed over
            // without an error. The bound is the size of pieces_, so this must follow the
            // vocabulary loop.
            if (token.is_object() && token.contains("content") && token["content"].is_string() &&
                token.contains("id") && token["id"].is_number_unsigned() &&
                token["id"].get<std::uint64_t>() < tokenizer->pieces_.size()) {
                tokenizer->specials_.Add(
                    token["content"].get<std::string>(), token["id"].get<std::int32_t>(),
                    JsonFlag(token, "lstrip", false), JsonFlag(token, "rstrip", false));
            }
        }
    }
    const nlohmann::json config = ReadTokenizerConfig(folder);
    auto idOf = [&](const char* key, const char* fallback) {
        const std::string text = SpecialTokenText(config, key, fallback);
        const auto found = tokenizer->ids_.find(text);
        if (found == tokenizer->ids_.end()) {
            throw ModelError(label + ": the vocabulary has no \"" + text + "\"");
        }
        return found->second;
    };
    // A missing token throws, so a tokenizer that Load returns has all three ids.
    tokenizer->cls_ = idOf("cls_token", "<s>");
    tokenizer->sep_ = idOf("sep_token", "</s>");
    tokenizer->mask_ = idOf("mask_token", "<mask>");
    return tokenizer;
}

std::string_view ByteLevelBpeTokenizer::PieceText(std::int32_t id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= pieces_.size()) {
        return {};
    }
    // The view points into pieces_ and must not outlive the tokenizer.
    return pieces_[static_cast<std::size_t>(id)];
}

std::string ByteLevelBpeTokenizer::DecodePiece(std::int32_t id) const {
    const std::string_view piece = PieceText(id);
    std::string bytes;
    // All or nothing: one character outside the alphabet returns the whole piece unchanged.
    // Otherwise the bytes may hold just part of a UTF-8 character, since a piece can end inside
    // one, so join the pieces before reading them as text.
    for (const CodePoint& point : Decode(piece, 0)) {
        const int byte = Alphabet().ByteOf(point.value);
        if (byte < 0) {
            return std::string(piece);  // a special token, written as it is
        }
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

std::vector<TokenPiece> ByteLevelBpeTokenizer::Tokenize(std::string_view text) const {
    std::vector<TokenPiece> pieces;
    specials_.Split(text, pieces, [&](std::string_view segment, std::size_t offset) {
        TokenizeSegment(segment, offset, pieces);
    });
    return pieces;
}

void ByteLevelBpeTokenizer::TokenizeSegment(std::string_view text, std::size_t offset,
                                            std::vector<TokenPiece>& out) const {
    std::vector<CodePoint> points = Decode(text, offset);
    // The added blank covers no source bytes: it begins and ends at the segment's offset. An empty
    // segment gets one too and so is not left without symbols.
    if (addPrefixSpace_ && (points.empty() || points.front().value != ' ')) {
        points.insert(points.begin(), CodePoint{' ', offset, offset});
    }
    const ByteAlphabet& alphabet = Alphabet();
    for (std::size_t at = 0; at < points.size();) {
        const std::size_t length = SplitLength(points, at);
        std::vector<Symbol> symbols;
        // A character gives one symbol for each of its UTF-8 bytes, each with the range of the
        // whole character: "é" becomes two symbols that both cover its two bytes. An invalid
        // sequence goes in as the three bytes of U+FFFD but keeps its own source range.
        for (std::size_t i = at; i < at + length; ++i) {
            std::string bytes;
            AppendUtf8(bytes, points[i].value);
            for (const char byte : bytes) {
                symbols.push_back({alphabet.text[static_cast<unsigned char>(byte)], points[i].begin,
                                   points[i].end});
            }
        }
        MergeWord(std::move(symbols), out);
        at += length;
    }
}

void ByteLevelBpeTokenizer::MergeWord(std::vector<Symbol> symbols,
                                      std::vector<TokenPiece>& out) const {
    // The pair of the lowest rank merged, the leftmost first, until no pair has a rank.
    std::string pair;
    // Each round searches all neighbouring pairs again, as a merge makes new ones. With "o w" at
    // rank 2 and "l o" at rank 5, the symbols l, o, w become l, ow; then "l ow" is looked up, and
    // "l o" no longer occurs.
    while (symbols.size() > 1) {
        std::size_t best = 0;
        std::size_t bestRank = std::numeric_limits<std::size_t>::max();
        for (std::size_t i = 0; i + 1 < symbols.size(); ++i) {
            pair.assign(symbols[i].text).append(" ").append(symbols[i + 1].text);
            // The strict comparison keeps the leftmost of several equal pairs.
            if (const auto found = mergeRanks_.find(pair);
                found != mergeRanks_.end() && found->second < bestRank) {
                bestRank = found->second;
                best = i;
            }
        }
        if (bestRank == std::numeric_limits<std::size_t>::max()) {
            break;
        }
        // The left symbol takes over the text and end of its right neighbour and keeps its own
        // begin, so the range spans both once the neighbour is erased.
        symbols[best].text += symbols[best + 1].text;
        symbols[best].end = symbols[best + 1].end;
        symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
    static const std::string kBlank = Alphabet().text[' '];
    for (const Symbol& symbol : symbols) {
        const auto found = ids_.find(symbol.text);
        if (found == ids_.end()) {
            continue;  // every byte is in a byte-level vocabulary; a damaged one loses the piece
        }
        // The piece's bytes without the blanks it begins or ends with, as the model's
        // tokenizer reports them.
        std::string_view rest = symbol.text;
        std::size_t begin = symbol.begin, end = symbol.end;
        // The blank is two bytes long in the symbol's text but one in the source, hence the
        // different steps. " dog" in bytes 3 to 7 is reported as 4 to 7; a lone blank in 3 to 4
        // becomes the empty range 4 to 4, as begin stops at end.
        while (rest.starts_with(kBlank)) {
            rest.remove_prefix(kBlank.size());
            begin = std::min(begin + 1, end);
        }
        // The test of end keeps the unsigned subtraction from wrapping round, and the maximum
        // keeps end from passing begin.
        while (rest.ends_with(kBlank) && end >= 1) {
            rest.remove_suffix(kBlank.size());
            end = std::max(end - 1, begin);
        }
        out.push_back({found->second, begin, end});
    }
}

}  // namespace pf
