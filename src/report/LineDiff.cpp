#include "report/LineDiff.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "common/StringUtils.h"

namespace pf {

namespace {

bool IsBlankByte(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

LineWords SplitIntoWords(std::string_view line) {
    LineWords result;
    std::size_t i = 0;
    while (true) {
        const std::size_t gapStart = i;
        while (i < line.size() && IsBlankByte(line[i])) {
            ++i;
        }
        if (i == line.size()) {
            result.tail = line.substr(gapStart);
            return result;
        }
        const std::size_t wordStart = i;
        while (i < line.size() && !IsBlankByte(line[i])) {
            ++i;
        }
        result.gaps.push_back(line.substr(gapStart, wordStart - gapStart));
        result.words.push_back(line.substr(wordStart, i - wordStart));
    }
}

namespace {

using Match = std::pair<std::size_t, std::size_t>;  // a source word and the output word it is
using WordList = std::vector<std::string_view>;

// Above this many cells the longest common run of words is found between anchors (words that
// occur once on each side) instead of over the whole table: a long paragraph stays cheap.
constexpr std::size_t kMaxTableCells = std::size_t{4} << 20;

// Anchors found within the stretches between anchors, at most this deep: an odd text whose
// every level gives one anchor would otherwise take the stack.
constexpr int kMaxAnchorDepth = 64;

void MatchWords(const WordList& a, std::size_t a0, std::size_t a1, const WordList& b,
                std::size_t b0, std::size_t b1, std::vector<Match>& out, int depth = 0);

// The longest common subsequence of a[a0, a1) and b[b0, b1) by the classic table.
void MatchByTable(const WordList& a, std::size_t a0, std::size_t a1, const WordList& b,
                  std::size_t b0, std::size_t b1, std::vector<Match>& out) {
    const std::size_t n = a1 - a0;
    const std::size_t m = b1 - b0;
    // lengths[i][j]: the longest common run of a[a0 + i, a1) and b[b0 + j, b1).
    std::vector<std::uint32_t> lengths((n + 1) * (m + 1), 0);
    const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            lengths[at(i, j)] = a[a0 + i] == b[b0 + j]
                                    ? lengths[at(i + 1, j + 1)] + 1
                                    : std::max(lengths[at(i + 1, j)], lengths[at(i, j + 1)]);
        }
    }
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n && j < m) {
        if (a[a0 + i] == b[b0 + j]) {
            out.emplace_back(a0 + i, b0 + j);
            ++i;
            ++j;
        } else if (lengths[at(i + 1, j)] >= lengths[at(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
}

// Words found exactly once on each side, matched in the order both sides agree on (the
// longest increasing run of their output places), then the stretches between them.
void MatchByAnchors(const WordList& a, std::size_t a0, std::size_t a1, const WordList& b,
                    std::size_t b0, std::size_t b1, std::vector<Match>& out, int depth) {
    struct Count {
        std::size_t inA = 0, inB = 0, placeA = 0, placeB = 0;
    };
    std::unordered_map<std::string_view, Count> counts;
    for (std::size_t i = a0; i < a1; ++i) {
        Count& count = counts[a[i]];
        ++count.inA;
        count.placeA = i;
    }
    for (std::size_t j = b0; j < b1; ++j) {
        Count& count = counts[b[j]];
        ++count.inB;
        count.placeB = j;
    }
    std::vector<Match> unique;
    for (const auto& [word, count] : counts) {
        if (count.inA == 1 && count.inB == 1) {
            unique.emplace_back(count.placeA, count.placeB);
        }
    }
    if (unique.empty()) {
        return;  // nothing to hold on to: the stretch counts as rewritten
    }
    std::sort(unique.begin(), unique.end());
    // Longest increasing run of output places (patience sorting).
    std::vector<std::size_t> tails;  // index into unique of the smallest tail of each length
    std::vector<std::size_t> before(unique.size(), SIZE_MAX);
    for (std::size_t k = 0; k < unique.size(); ++k) {
        const auto place = std::lower_bound(
            tails.begin(), tails.end(), unique[k].second,
            [&unique](std::size_t t, std::size_t value) { return unique[t].second < value; });
        if (place != tails.begin()) {
            before[k] = *(place - 1);
        }
        if (place == tails.end()) {
            tails.push_back(k);
        } else {
            *place = k;
        }
    }
    std::vector<Match> anchors;
    for (std::size_t k = tails.back(); k != SIZE_MAX; k = before[k]) {
        anchors.push_back(unique[k]);
    }
    std::reverse(anchors.begin(), anchors.end());
    std::size_t ai = a0;
    std::size_t bi = b0;
    for (const Match& anchor : anchors) {
        MatchWords(a, ai, anchor.first, b, bi, anchor.second, out, depth + 1);
        out.push_back(anchor);
        ai = anchor.first + 1;
        bi = anchor.second + 1;
    }
    MatchWords(a, ai, a1, b, bi, b1, out, depth + 1);
}

// The words of a[a0, a1) that stay in b[b0, b1), in order: the common ends first, then the
// middle by the table or, when that is large, by anchors.
void MatchWords(const WordList& a, std::size_t a0, std::size_t a1, const WordList& b,
                std::size_t b0, std::size_t b1, std::vector<Match>& out, int depth) {
    while (a0 < a1 && b0 < b1 && a[a0] == b[b0]) {
        out.emplace_back(a0++, b0++);
    }
    std::vector<Match> suffix;
    while (a0 < a1 && b0 < b1 && a[a1 - 1] == b[b1 - 1]) {
        suffix.emplace_back(--a1, --b1);
    }
    if (a0 < a1 && b0 < b1) {
        if ((a1 - a0 + 1) * (b1 - b0 + 1) <= kMaxTableCells) {
            MatchByTable(a, a0, a1, b, b0, b1, out);
        } else if (depth < kMaxAnchorDepth) {
            MatchByAnchors(a, a0, a1, b, b0, b1, out, depth);
        }  // else the stretch counts as rewritten
    }
    out.insert(out.end(), suffix.rbegin(), suffix.rend());
}

// How unlikely a changed stretch is as the run's work: a run puts one word (or a phrase) for
// one word, so stretches whose two sides differ in length are unlikely, and more so the longer.
// Words on one side only become a phrase with a kept word beside them (see
// JoinOneSidedStretches), but a phrase that holds a word of the text is rarer than one that
// does not: they count twice as that, and a little more.
std::size_t Unlikeliness(std::size_t removed, std::size_t added) {
    if ((removed == 0) != (added == 0)) {
        const std::size_t words = removed + added;
        return 2 * words * (words + 2) + 1;
    }
    const std::size_t difference = removed > added ? removed - added : added - removed;
    return difference * (removed + added);
}

// Among alignments of the same length, the one whose changed stretches are likeliest: a kept
// word may stand for an equal word inside the stretch before or after it. "store preferences
// in" against "put in tastes in" then pairs "store preferences" with "put in tastes" rather
// than "store preferences" with "put" and nothing with "tastes in".
void SlideMatches(const WordList& a, const WordList& b, std::vector<Match>& matches) {
    for (std::size_t k = 0; k < matches.size(); ++k) {
        auto& [i, j] = matches[k];
        const std::size_t a0 = k == 0 ? 0 : matches[k - 1].first + 1;
        const std::size_t b0 = k == 0 ? 0 : matches[k - 1].second + 1;
        const std::size_t a1 = k + 1 < matches.size() ? matches[k + 1].first : a.size();
        const std::size_t b1 = k + 1 < matches.size() ? matches[k + 1].second : b.size();
        const auto cost = [&](std::size_t ai, std::size_t bj) {
            return Unlikeliness(ai - a0, bj - b0) + Unlikeliness(a1 - ai - 1, b1 - bj - 1);
        };
        std::size_t bestI = i;
        std::size_t bestJ = j;
        std::size_t best = cost(i, j);
        for (std::size_t bj = b0; bj < b1; ++bj) {
            if (bj != j && b[bj] == b[j] && cost(i, bj) < best) {
                best = cost(i, bj);
                bestI = i;
                bestJ = bj;
            }
        }
        for (std::size_t ai = a0; ai < a1; ++ai) {
            if (ai != i && a[ai] == a[i] && cost(ai, j) < best) {
                best = cost(ai, j);
                bestI = ai;
                bestJ = j;
            }
        }
        i = bestI;
        j = bestJ;
    }
}

bool IsAsciiPunctuation(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 32 && byte < 128 && !std::isalnum(byte);
}

// Builds a line's pieces, keeping neighbouring pieces of the same kind together.
class PieceWriter {
public:
    void Same(std::string_view output, std::string_view source) {
        Add(DiffPiece::Kind::Same, output, source);
    }

    // A changed stretch; the punctuation both sides share at its ends ("(big)." for
    // "(large).") stays outside it, so the mark holds the words alone.
    void Changed(std::string_view output, std::string_view source) {
        std::size_t front = 0;
        while (front + 1 < output.size() && front + 1 < source.size() &&
               output[front] == source[front] && IsAsciiPunctuation(output[front])) {
            ++front;
        }
        std::size_t back = 0;
        while (front + back + 1 < output.size() && front + back + 1 < source.size() &&
               output[output.size() - 1 - back] == source[source.size() - 1 - back] &&
               IsAsciiPunctuation(output[output.size() - 1 - back])) {
            ++back;
        }
        if (output.empty() || source.empty()) {
            front = back = 0;
        }
        Same(output.substr(0, front), source.substr(0, front));
        const std::string_view newText = output.substr(front, output.size() - front - back);
        const std::string_view oldText = source.substr(front, source.size() - front - back);
        const DiffPiece::Kind kind = oldText.empty()   ? DiffPiece::Kind::Inserted
                                     : newText.empty() ? DiffPiece::Kind::Removed
                                                       : DiffPiece::Kind::Replaced;
        pieces_.push_back({kind, std::string(newText), std::string(oldText)});
        Same(output.substr(output.size() - back), source.substr(source.size() - back));
    }

    std::vector<DiffPiece> Take() { return std::move(pieces_); }

private:
    void Add(DiffPiece::Kind kind, std::string_view output, std::string_view source) {
        if (output.empty() && source.empty()) {
            return;
        }
        if (!pieces_.empty() && pieces_.back().kind == kind) {
            pieces_.back().output.append(output);
            pieces_.back().source.append(source);
            return;
        }
        pieces_.push_back({kind, std::string(output), std::string(source)});
    }

    std::vector<DiffPiece> pieces_;
};

// The words [first, last) of a line with the blanks between them (not the one before first).
std::string_view Stretch(const LineWords& line, std::string_view text, std::size_t first,
                         std::size_t last) {
    if (first >= last) {
        return {};
    }
    const auto start = static_cast<std::size_t>(line.words[first].data() - text.data());
    const auto end = static_cast<std::size_t>(line.words[last - 1].data() - text.data()) +
                     line.words[last - 1].size();
    return text.substr(start, end - start);
}

// The small words that end an English phrase put in place of one word ("sum up", "call for").
bool IsParticle(std::string_view word) {
    static constexpr std::string_view kParticles[] = {
        "about", "along", "around", "at", "away", "back", "by", "down", "for",  "in",
        "into",  "of",    "off",    "on", "out",  "over", "to", "up",   "with", "through"};
    std::string lower = LowerAscii(word);
    while (!lower.empty() && IsAsciiPunctuation(lower.back())) {
        lower.pop_back();
    }
    return std::find(std::begin(kParticles), std::end(kParticles), lower) != std::end(kParticles);
}

// How well an output stretch stands for a source word: the same punctuation around it, the
// same capital, "a" and "an" for each other, a phrase ending in a particle, and fewer words
// rather than more.
int Fit(const WordList& group, std::string_view word) {
    const std::string_view first = group.front();
    const std::string_view last = group.back();
    int fit = group.size() == 1 ? 1 : 0;
    for (std::size_t i = 1; i < group.size(); ++i) {
        fit += IsParticle(group[i]) ? 2 : 0;
    }
    if (!first.empty() && !word.empty()) {
        fit += IsAsciiPunctuation(first.front()) == IsAsciiPunctuation(word.front()) ? 1 : 0;
        fit += (std::isupper(static_cast<unsigned char>(first.front())) != 0) ==
                       (std::isupper(static_cast<unsigned char>(word.front())) != 0)
                   ? 1
                   : 0;
    }
    if (!last.empty() && !word.empty()) {
        const bool lastEnds = IsAsciiPunctuation(last.back());
        const bool wordEnds = IsAsciiPunctuation(word.back());
        fit += lastEnds == wordEnds && (!lastEnds || last.back() == word.back()) ? 2 : 0;
    }
    const auto isArticle = [](std::string_view w) {
        return EqualsIgnoringAsciiCase(w, "a") || EqualsIgnoringAsciiCase(w, "an");
    };
    if (group.size() == 1 && isArticle(first) && isArticle(word)) {
        fit += 3;
    }
    return fit;
}

// Cuts the `many` words into `few` runs of one word or more, one for each of the other side's
// words, as they fit best (a phrase put in place of a word); the runs' ends, in words.
std::vector<std::size_t> CutIntoRuns(const WordList& many, const WordList& few) {
    const std::size_t n = many.size();
    const std::size_t k = few.size();
    constexpr int kNever = INT32_MIN / 2;
    // best[j][i]: the best fit of the first j words of `few` to the first i of `many`.
    std::vector<std::vector<int>> best(k + 1, std::vector<int>(n + 1, kNever));
    std::vector<std::vector<std::size_t>> from(k + 1, std::vector<std::size_t>(n + 1, 0));
    best[0][0] = 0;
    for (std::size_t j = 1; j <= k; ++j) {
        for (std::size_t i = j; i + (k - j) <= n; ++i) {
            for (std::size_t start = j - 1; start < i; ++start) {
                if (best[j - 1][start] == kNever) {
                    continue;
                }
                const WordList group(many.begin() + static_cast<std::ptrdiff_t>(start),
                                     many.begin() + static_cast<std::ptrdiff_t>(i));
                const int fit = best[j - 1][start] + Fit(group, few[j - 1]);
                if (fit > best[j][i]) {
                    best[j][i] = fit;
                    from[j][i] = start;
                }
            }
        }
    }
    std::vector<std::size_t> ends(k);
    std::size_t i = n;
    for (std::size_t j = k; j > 0; --j) {
        ends[j - 1] = i;
        i = from[j][i];
    }
    return ends;
}

// A run puts a word or a phrase in place of a word; it never adds or drops words alone. Words
// only one side has are the rest of a phrase that holds a kept word ("domestic dog" for "dog",
// "set up" for "set"): the kept word joins them, the one after them unless they start with a
// particle and a kept word stands before them.
void JoinOneSidedStretches(const WordList& a, const WordList& b, std::vector<Match>& matches) {
    std::vector<char> joined(matches.size(), 0);
    std::size_t a0 = 0;
    std::size_t b0 = 0;
    for (std::size_t k = 0; k <= matches.size(); ++k) {
        const std::size_t a1 = k < matches.size() ? matches[k].first : a.size();
        const std::size_t b1 = k < matches.size() ? matches[k].second : b.size();
        const bool added = b1 > b0 && a1 == a0;
        const bool dropped = a1 > a0 && b1 == b0;
        if (added || dropped) {
            const std::string_view first = added ? b[b0] : a[a0];
            const bool before = k > 0 && (k == matches.size() || IsParticle(first));
            if (before) {
                joined[k - 1] = 1;
            } else if (k < matches.size()) {
                joined[k] = 1;
            }
        }
        if (k < matches.size()) {
            a0 = matches[k].first + 1;
            b0 = matches[k].second + 1;
        }
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < matches.size(); ++k) {
        if (!joined[k]) {
            matches[kept++] = matches[k];
        }
    }
    matches.resize(kept);
}

// Stretches longer than this stay one replacement: cutting them is guesswork anyway.
constexpr std::size_t kMaxWordsToCut = 64;

}  // namespace

// What changed between a source paragraph and the output line made of it. The words that
// changed between two kept ones are paired one to one when their numbers agree ("a
// sequential" -> "an ordered" is two replacements), cut into runs when a word became a
// phrase or a phrase a word ("summarize:" -> "sum up:"), and one replacement otherwise.
std::vector<DiffPiece> CompareLine(std::string_view output, std::string_view source) {
    const LineWords out = SplitIntoWords(output);
    const LineWords src = SplitIntoWords(source);
    std::vector<Match> matches;
    MatchWords(src.words, 0, src.words.size(), out.words, 0, out.words.size(), matches);
    SlideMatches(src.words, out.words, matches);
    JoinOneSidedStretches(src.words, out.words, matches);
    matches.emplace_back(src.words.size(), out.words.size());  // the end, as a last match

    const auto outGap = [&out](std::size_t i) {
        return i < out.words.size() ? out.gaps[i] : out.tail;
    };
    const auto srcGap = [&src](std::size_t i) {
        return i < src.words.size() ? src.gaps[i] : src.tail;
    };
    PieceWriter writer;
    std::size_t a = 0;
    std::size_t b = 0;
    for (const auto& [matchA, matchB] : matches) {
        const std::size_t removed = matchA - a;
        const std::size_t added = matchB - b;
        // The blanks before the stretch. Where the source has no words there, its blanks
        // before the next word stand here, so the source side reads as the source does.
        bool srcGapUsed = false;
        if (removed > 0 || added > 0) {
            writer.Same(added > 0 ? out.gaps[b] : std::string_view(),
                        removed > 0 ? src.gaps[a] : srcGap(matchA));
            srcGapUsed = removed == 0;
        }
        if (removed > 0 && added > 0) {
            const WordList outWords(out.words.begin() + static_cast<std::ptrdiff_t>(b),
                                    out.words.begin() + static_cast<std::ptrdiff_t>(matchB));
            const WordList srcWords(src.words.begin() + static_cast<std::ptrdiff_t>(a),
                                    src.words.begin() + static_cast<std::ptrdiff_t>(matchA));
            std::vector<std::size_t> outEnds;
            std::vector<std::size_t> srcEnds;
            if (removed == added) {
                for (std::size_t k = 1; k <= removed; ++k) {
                    outEnds.push_back(k);
                    srcEnds.push_back(k);
                }
            } else if (std::max(removed, added) <= kMaxWordsToCut) {
                const bool outLonger = added > removed;
                const std::vector<std::size_t> cut =
                    outLonger ? CutIntoRuns(outWords, srcWords) : CutIntoRuns(srcWords, outWords);
                for (std::size_t k = 1; k <= cut.size(); ++k) {
                    (outLonger ? outEnds : srcEnds).push_back(cut[k - 1]);
                    (outLonger ? srcEnds : outEnds).push_back(k);
                }
            } else {
                outEnds.push_back(added);
                srcEnds.push_back(removed);
            }
            std::size_t outStart = 0;
            std::size_t srcStart = 0;
            for (std::size_t k = 0; k < outEnds.size(); ++k) {
                if (k > 0) {
                    writer.Same(out.gaps[b + outStart], src.gaps[a + srcStart]);
                }
                writer.Changed(Stretch(out, output, b + outStart, b + outEnds[k]),
                               Stretch(src, source, a + srcStart, a + srcEnds[k]));
                outStart = outEnds[k];
                srcStart = srcEnds[k];
            }
        } else if (removed > 0 || added > 0) {
            writer.Changed(Stretch(out, output, b, matchB), Stretch(src, source, a, matchA));
        }
        const std::string_view nextOutGap = outGap(matchB);
        const std::string_view nextSrcGap = srcGapUsed ? std::string_view() : srcGap(matchA);
        if (matchA == src.words.size()) {
            writer.Same(nextOutGap, nextSrcGap);
            break;
        }
        writer.Same(std::string(nextOutGap) + std::string(out.words[matchB]),
                    std::string(nextSrcGap) + std::string(src.words[matchA]));
        a = matchA + 1;
        b = matchB + 1;
    }
    return writer.Take();
}

}  // namespace pf
