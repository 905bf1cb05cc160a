#include "report/ArticleDiff.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "common/Encoding.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "report/LineDiff.h"

namespace pf {

namespace {

std::string ToUtf8(std::string_view bytes) {
    const std::string_view text = UpToNul(bytes);
    return DecodeToUtf8(text, DetectEncoding(text));
}

std::vector<std::string> LinesOf(std::string_view utf8) {
    std::vector<std::string> lines;
    ForEachLine(utf8, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// Every non-blank line of the sources, with an index of which paragraphs hold which word.
class ParagraphIndex {
public:
    struct Paragraph {
        DiffOrigin origin;
        std::string text;
        std::size_t words = 0;
    };

    // A paragraph and the words it shares with a line.
    struct Shared {
        std::size_t paragraph;
        std::size_t words;
    };

    explicit ParagraphIndex(const std::vector<DiffSource>& sources) {
        for (std::size_t s = 0; s < sources.size(); ++s) {
            const std::vector<std::string> lines = LinesOf(ToUtf8(sources[s].bytes));
            std::size_t number = 0;
            for (std::size_t line = 0; line < lines.size(); ++line) {
                if (!IsBlankText(lines[line])) {
                    paragraphs_.push_back({{s, line, ++number}, lines[line], 0});
                }
            }
        }
        for (std::size_t p = 0; p < paragraphs_.size(); ++p) {
            const LineWords words = SplitIntoWords(paragraphs_[p].text);
            paragraphs_[p].words = words.words.size();
            std::unordered_map<std::string_view, std::uint32_t> counts;
            for (const std::string_view word : words.words) {
                ++counts[word];
            }
            for (const auto& [word, count] : counts) {
                postings_[std::string(word)].emplace_back(p, count);
            }
        }
        IndexCommonWords();
        sharedScratch_.assign(paragraphs_.size(), 0);
    }

    const std::vector<Paragraph>& Paragraphs() const { return paragraphs_; }

    // The paragraphs that share a word other than a common one with the line, in no particular
    // order, each with the words it shares, counting a repeated word as often as both hold it
    // and the common words too. A paragraph that shares nothing but common words with a line
    // is not its copy; looking only through the other words' short lists keeps a line's
    // cost to the paragraphs it may come from, not every paragraph of the sources.
    std::vector<Shared> SharedWords(const LineWords& line) {
        std::unordered_map<std::string_view, std::uint32_t> counts;
        for (const std::string_view word : line.words) {
            ++counts[word];
        }
        std::vector<std::size_t> touched;
        std::vector<CommonCount> common;
        for (const auto& [word, count] : counts) {
            const auto found = postings_.find(std::string(word));
            if (found == postings_.end()) {
                continue;
            }
            if (found->second.size() > commonLimit_) {
                common.emplace_back(&found->second, count);
                continue;
            }
            for (const auto& [paragraph, inParagraph] : found->second) {
                if (sharedScratch_[paragraph] == 0) {
                    touched.push_back(paragraph);
                }
                sharedScratch_[paragraph] += std::min(count, inParagraph);
            }
        }
        std::vector<Shared> shared;
        shared.reserve(touched.size());
        for (const std::size_t paragraph : touched) {
            std::size_t words = sharedScratch_[paragraph];
            for (const auto& [word, inParagraph] : commonWords_[paragraph]) {
                for (const auto& [inLine, count] : common) {
                    words += inLine == word ? std::min(count, inParagraph) : 0;
                }
            }
            shared.push_back({paragraph, words});
            sharedScratch_[paragraph] = 0;
        }
        return shared;
    }

private:
    // (paragraph, times the word is in it), by paragraph.
    using Postings = std::vector<std::pair<std::size_t, std::uint32_t>>;

    // A word in more than this share of the paragraphs (and in more than a few) is common:
    // "the", "and". It still counts for the paragraphs the other words find.
    static constexpr std::size_t kCommonShareDivisor = 16;
    static constexpr std::size_t kFewParagraphs = 16;

    // A common word, by its postings, and the times it is in a paragraph or a line.
    using CommonCount = std::pair<const Postings*, std::uint32_t>;

    void IndexCommonWords() {
        commonLimit_ = std::max(kFewParagraphs, paragraphs_.size() / kCommonShareDivisor);
        commonWords_.assign(paragraphs_.size(), {});
        for (const auto& [word, postings] : postings_) {
            if (postings.size() > commonLimit_) {
                for (const auto& [paragraph, count] : postings) {
                    commonWords_[paragraph].emplace_back(&postings, count);
                }
            }
        }
    }

    std::vector<Paragraph> paragraphs_;
    std::unordered_map<std::string, Postings> postings_;
    std::size_t commonLimit_ = 0;  // a word in more paragraphs than this is common
    std::vector<std::vector<CommonCount>> commonWords_;  // each paragraph's common words
    std::vector<std::size_t> sharedScratch_;             // all 0 between calls
};

// A line and a paragraph belong together when they share this share of the longer one's
// words; at the highest level a copy keeps about a quarter of its words, and the neighbours
// rule below takes the rest.
constexpr double kSameParagraphShare = 0.3;

// Each output line's paragraph: the unused one sharing the most words, when it shares enough;
// on a tie the one after the line before's.
std::vector<std::optional<std::size_t>> MatchParagraphs(const std::vector<std::string>& lines,
                                                        ParagraphIndex& index) {
    const auto& paragraphs = index.Paragraphs();
    std::vector<std::optional<std::size_t>> matched(lines.size());
    std::vector<char> used(paragraphs.size(), 0);
    std::vector<std::size_t> wordCounts(lines.size(), 0);
    std::optional<std::size_t> previous;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (IsBlankText(lines[l])) {
            continue;
        }
        const LineWords words = SplitIntoWords(lines[l]);
        wordCounts[l] = words.words.size();
        std::optional<std::size_t> best;
        double bestShare = 0;
        for (const auto& [p, shared] : index.SharedWords(words)) {
            if (used[p]) {
                continue;
            }
            const double share = static_cast<double>(shared) /
                                 static_cast<double>(std::max(wordCounts[l], paragraphs[p].words));
            // On a tie: the paragraph after the line before's, else the first.
            const bool follows = previous && p == *previous + 1;
            const bool bestFollows = best && previous && *best == *previous + 1;
            if (!best || share > bestShare ||
                (share == bestShare && !bestFollows && (follows || p < *best))) {
                best = p;
                bestShare = share;
            }
        }
        if (best && bestShare >= kSameParagraphShare) {
            matched[l] = best;
            used[*best] = 1;
            previous = best;
        }
    }
    // A line left over between two matched ones, or next to one, is the paragraph beside its
    // neighbour's in the same source when that one is left over too and about as long: so
    // a short line with most words replaced still finds its place.
    const auto sameSource = [&paragraphs](std::size_t p, std::size_t q) {
        return paragraphs[p].origin.source == paragraphs[q].origin.source;
    };
    const auto aboutAsLong = [&](std::size_t l, std::size_t p) {
        const std::size_t a = wordCounts[l];
        const std::size_t b = paragraphs[p].words;
        return a <= 2 * b && b <= 2 * a;
    };
    // The nearest non-blank line before or after l, when it has a paragraph.
    const auto neighbour = [&](std::size_t l, bool after) -> std::optional<std::size_t> {
        std::size_t k = l;
        while (after ? ++k < lines.size() : k-- > 0) {
            if (!IsBlankText(lines[k])) {
                return matched[k];
            }
        }
        return std::nullopt;
    };
    const auto place = [&](std::size_t l) {
        if (matched[l] || IsBlankText(lines[l])) {
            return;
        }
        std::vector<std::size_t> candidates;
        if (const auto before = neighbour(l, false);
            before && *before + 1 < paragraphs.size() && sameSource(*before + 1, *before)) {
            candidates.push_back(*before + 1);
        }
        if (const auto after = neighbour(l, true);
            after && *after > 0 && sameSource(*after - 1, *after)) {
            candidates.push_back(*after - 1);
        }
        for (const std::size_t p : candidates) {
            if (!used[p] && aboutAsLong(l, p)) {
                matched[l] = p;
                used[p] = 1;
                return;
            }
        }
    };
    // A found line is the next one's neighbour: a sweep down carries a run of left-over lines
    // from the matched line above them, a sweep up from the one below. After both no line can
    // find a place: one the upward sweep placed has its lower neighbour placed already.
    for (std::size_t l = 0; l < lines.size(); ++l) {
        place(l);
    }
    for (std::size_t l = lines.size(); l-- > 0;) {
        place(l);
    }
    return matched;
}

// Whether the origins leave the order of one source.
bool IsRearranged(const std::vector<DiffLine>& lines) {
    std::optional<DiffOrigin> last;
    for (const DiffLine& line : lines) {
        if (!line.origin) {
            continue;
        }
        if (last && (line.origin->source != last->source || line.origin->line <= last->line)) {
            return true;
        }
        last = line.origin;
    }
    return false;
}

constexpr std::string_view kGreen = "\x1b[32m";
constexpr std::string_view kRed = "\x1b[31m";
constexpr std::string_view kYellow = "\x1b[33m";
constexpr std::string_view kCyan = "\x1b[36m";
constexpr std::string_view kReset = "\x1b[0m";

void AppendColoured(std::string& out, std::string_view text, std::string_view colour,
                    bool colours) {
    if (colours && !text.empty()) {
        out.append(colour).append(text).append(kReset);
    } else {
        out.append(text);
    }
}

}  // namespace

bool IsArticleAgreement(const DiffPiece& piece) {
    if (piece.kind != DiffPiece::Kind::Replaced) {
        return false;
    }
    const std::string output = LowerAscii(piece.output);
    const std::string source = LowerAscii(piece.source);
    return (output == "a" && source == "an") || (output == "an" && source == "a");
}

std::size_t ArticleDiff::Replacements() const {
    std::size_t count = 0;
    for (const DiffLine& line : lines) {
        for (const DiffPiece& piece : line.pieces) {
            count += piece.kind == DiffPiece::Kind::Replaced && !IsArticleAgreement(piece) ? 1 : 0;
        }
    }
    return count;
}

std::size_t ArticleDiff::InsertedLines() const {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [](const DiffLine& l) { return l.inserted; }));
}

ArticleDiff CompareArticle(std::string_view output, const std::vector<DiffSource>& sources) {
    ArticleDiff diff;
    for (const DiffSource& source : sources) {
        diff.sourceNames.push_back(source.name);
    }
    ParagraphIndex index(sources);
    const std::vector<std::string> lines = LinesOf(ToUtf8(output));
    const std::vector<std::optional<std::size_t>> matched = MatchParagraphs(lines, index);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        DiffLine line;
        line.output = lines[l];
        if (matched[l]) {
            const ParagraphIndex::Paragraph& paragraph = index.Paragraphs()[*matched[l]];
            line.origin = paragraph.origin;
            line.pieces = CompareLine(lines[l], paragraph.text);
        } else if (!IsBlankText(lines[l])) {
            line.inserted = true;
            line.pieces.push_back({DiffPiece::Kind::Inserted, lines[l], {}});
        } else if (!lines[l].empty()) {
            line.pieces.push_back({DiffPiece::Kind::Same, lines[l], {}});
        }
        diff.lines.push_back(std::move(line));
    }
    diff.rearranged = IsRearranged(diff.lines);
    return diff;
}

std::string OriginText(const ArticleDiff& diff, const DiffOrigin& origin) {
    return diff.sourceNames.at(origin.source) + ", paragraph " + ToDecimal(origin.paragraph);
}

std::string DiffPlainText(const ArticleDiff& diff, bool colours) {
    std::string out;
    for (const DiffLine& line : diff.lines) {
        if (line.inserted) {
            AppendColoured(out, "[[inserted]]", kYellow, colours);
            out.append("\n");
            AppendColoured(out, line.output, kYellow, colours);
            out.append("\n");
            continue;
        }
        if (diff.rearranged && line.origin) {
            AppendColoured(out, "[[from " + OriginText(diff, *line.origin) + "]]", kCyan, colours);
            out.append("\n");
        }
        for (const DiffPiece& piece : line.pieces) {
            if (piece.kind == DiffPiece::Kind::Same) {
                out.append(piece.output);
                continue;
            }
            if (piece.kind == DiffPiece::Kind::Removed && !out.empty() && out.back() != ' ' &&
                out.back() != '\n') {
                out.append(" ");  // the mark of a dropped word stands apart from its neighbour
            }
            out.append("[");
            AppendColoured(out, piece.output, kGreen, colours);
            out.append("|");
            AppendColoured(out, piece.source, kRed, colours);
            out.append("]");
        }
        out.append("\n");
    }
    return out;
}

std::vector<std::filesystem::path> SourcesOfOutput(
    const std::filesystem::path& output, const std::vector<std::filesystem::path>& sources) {
    const std::string name = output.filename().string();
    const auto byName =
        [&sources](const std::string& wanted) -> std::optional<std::filesystem::path> {
        for (const std::filesystem::path& source : sources) {
            if (source.filename().string() == wanted) {
                return source;
            }
        }
        return std::nullopt;
    };
    // "name copy n.ext" comes from "name.ext": a source article, or the swapped article beside
    // it in the output folder.
    const std::size_t copy = name.rfind(" copy ");
    if (copy != std::string::npos) {
        const std::size_t dot = name.rfind('.');
        const std::size_t numberEnd = dot != std::string::npos && dot > copy ? dot : name.size();
        const std::string number = name.substr(copy + 6, numberEnd - copy - 6);
        const bool isNumber =
            !number.empty() &&
            std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (isNumber) {
            const std::string base = name.substr(0, copy) + name.substr(numberEnd);
            if (auto source = byName(base)) {
                return {*source};
            }
            std::error_code error;
            const std::filesystem::path beside = output.parent_path() / base;
            if (std::filesystem::is_regular_file(beside, error)) {
                return {beside};
            }
        }
    }
    if (auto source = byName(name); source && *source != output) {
        return {*source};  // the insertion alone writes an article under its own name
    }
    return sources;
}

}  // namespace pf
