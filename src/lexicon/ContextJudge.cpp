#include "lexicon/ContextJudge.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

#include "lexicon/PassThreads.h"
#include "model/MaskedLanguageModel.h"
#include "model/ModelLocation.h"

namespace pf {

namespace {

// How the judgement is weighed, decided on one half of the benchmark's trial part (its target
// words in alphabetical order, every other one) and checked on the other half:
// - a judged word goes in with this share of its own embedding, the rest the mask's: the
//   word itself keeps the model to its sense, the mask lets the sentence speak. Every word
//   judged in a sentence is blended in the same pass: a copy may replace its neighbours too,
//   so the judgement must not lean on their exact words (passes that blend every other word
//   only measured no better, and cost twice as much);
constexpr float kWordShare = 0.5F;

// - a candidate's score is the model's logit for it there, less the word's own, plus this
//   much of the cosine between its embedding and the word's (the model alone likes any word
//   the sentence takes: "a bright boy" -> "happy"; the embedding keeps to the word's meaning)
//   and this much of the log of the dictionary's own chance for it in the sentence (the
//   sense its words point to, how often annotators used it there);
constexpr double kEmbeddingWeight = 5;
constexpr double kPriorWeight = 0.5;
constexpr double kLeastPrior = 1e-4;
// - a candidate of more pieces than the word is not placed: the first piece alone says little
//   of a word of several, and those are mostly rare words ("verrucose" for "rough");
// - the candidates within kMargin of the best, kMostChoices at most, are drawn by
//   exp(score / kTemperature); none fits when the best is below kLeastScore (a higher floor
//   buys precision with coverage: -10 covered 0.88 of the trial at 0.455, -8 0.86 at 0.469).
constexpr double kMargin = 2;
constexpr std::size_t kMostChoices = 5;
constexpr double kTemperature = 0.75;
constexpr double kLeastScore = -8;

// A long sentence is read in windows of this many pieces (besides the two special ones): the
// model's reach is 512, but a word's sense is settled by its neighbours, and a pass costs the
// square of its length.
constexpr std::size_t kWindowPieces = 126;

// How often a caller with a stop flag looks at it while its pass runs.
constexpr std::chrono::milliseconds kStopLook{5};

double Cosine(std::span<const float> a, std::span<const float> b) {
    double dot = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        dot += double{a[i]} * b[i];
        aa += double{a[i]} * a[i];
        bb += double{b[i]} * b[i];
    }
    return aa > 0 && bb > 0 ? dot / std::sqrt(aa * bb) : 0;
}

// The mean of the pieces' embeddings.
std::vector<float> MeanEmbedding(const MaskedLanguageModel& model,
                                 std::span<const std::int32_t> ids) {
    std::vector<float> mean(model.HiddenSize(), 0.0F);
    for (const std::int32_t id : ids) {
        const auto row = model.WordEmbedding(id);
        for (std::size_t i = 0; i < mean.size(); ++i) {
            mean[i] += row[i];
        }
    }
    for (float& value : mean) {
        value /= static_cast<float>(std::max<std::size_t>(ids.size(), 1));
    }
    return mean;
}

// The pieces of the sentence that a word's bytes touch: [first, last).
struct PieceRange {
    std::size_t first = 0;
    std::size_t last = 0;
};

PieceRange PiecesOf(std::span<const TokenPiece> pieces, const JudgedWord& word) {
    PieceRange range{pieces.size(), pieces.size()};
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        if (pieces[p].end > word.start && pieces[p].begin < word.end) {
            if (range.first == pieces.size()) {
                range.first = p;
            }
            range.last = p + 1;
        } else if (pieces[p].begin >= word.end) {
            break;
        }
    }
    return range;
}

// Each candidate's score for one word, from the pass's hidden states (`row`: the word's first
// piece there).
void ScoreWord(const MaskedLanguageModel& model, const JudgedWord& word, const PieceRange& range,
               std::span<const TokenPiece> pieces, std::span<const float> hidden, std::size_t row,
               std::vector<double>& scores) {
    const std::size_t size = model.HiddenSize();
    std::vector<std::int32_t> wordIds;
    for (std::size_t p = range.first; p < range.last; ++p) {
        wordIds.push_back(pieces[p].id);
    }
    const std::vector<float> wordEmbedding = MeanEmbedding(model, wordIds);
    // The word's own first piece, then each candidate's.
    std::vector<std::vector<std::int32_t>> candidateIds;
    std::vector<std::int32_t> firstIds{wordIds.front()};
    for (const std::string& candidate : word.candidates) {
        candidateIds.push_back(model.PiecesOfWord(candidate));
        firstIds.push_back(candidateIds.back().empty() ? wordIds.front()
                                                       : candidateIds.back().front());
    }
    const std::vector<float> logits =
        model.MaskedLmLogits(hidden.subspan(row * size, size), firstIds);
    for (std::size_t c = 0; c < candidateIds.size(); ++c) {
        if (candidateIds[c].empty() || candidateIds[c].size() > wordIds.size()) {
            continue;
        }
        const double prior = word.priors.empty() ? 1.0 : word.priors[c];
        const double cosine = Cosine(MeanEmbedding(model, candidateIds[c]), wordEmbedding);
        scores[c] = logits[c + 1] - logits[0] + kEmbeddingWeight * cosine +
                    kPriorWeight * std::log(prior + kLeastPrior);
    }
}

}  // namespace

ContextJudge::ContextJudge(std::shared_ptr<const MaskedLanguageModel> model)
    : model_(std::move(model)), passes_(std::make_unique<PassThreads>()) {}

ContextJudge::~ContextJudge() = default;

std::shared_ptr<const ContextJudge> ContextJudge::Open(std::string_view nameOrFolder) {
    return std::make_shared<const ContextJudge>(
        MaskedLanguageModel::Open(LocateModel(nameOrFolder)));
}

std::vector<std::vector<double>> ContextJudge::Scores(std::string_view sentence,
                                                      std::span<const JudgedWord> words,
                                                      const std::atomic<bool>* stop) const {
    const MaskedLanguageModel& model = *model_;
    std::vector<std::vector<double>> scores(words.size());
    for (std::size_t w = 0; w < words.size(); ++w) {
        scores[w].assign(words[w].candidates.size(), kUnplaced);
    }
    const std::vector<TokenPiece> pieces = model.Tokenize(sentence);
    std::vector<PieceRange> ranges;
    ranges.reserve(words.size());
    for (const JudgedWord& word : words) {
        ranges.push_back(PiecesOf(pieces, word));
    }
    const std::size_t window = std::min(kWindowPieces, model.MaxPositions() - 2);

    // Windows over the pieces, each starting where the last one's first unfinished word does.
    std::size_t windowStart = 0;
    std::vector<std::int32_t> ids;
    std::vector<std::size_t> blended;
    std::vector<std::size_t> judgedHere;
    while (windowStart < pieces.size()) {
        const std::size_t windowEnd = std::min(pieces.size(), windowStart + window);
        std::size_t nextStart = windowEnd;
        judgedHere.clear();
        for (std::size_t w = 0; w < words.size(); ++w) {
            const PieceRange& range = ranges[w];
            if (range.first >= range.last || range.first < windowStart ||
                range.first >= windowEnd || words[w].candidates.empty()) {
                continue;
            }
            if (range.last > windowEnd) {
                // A word cut by the window's end starts the next one, unless it is the window.
                if (range.first > windowStart) {
                    nextStart = std::min(nextStart, range.first);
                }
                continue;
            }
            judgedHere.push_back(w);
        }
        if (!judgedHere.empty()) {
            ids.clear();
            ids.push_back(model.ClsId());
            for (std::size_t p = windowStart; p < windowEnd; ++p) {
                ids.push_back(pieces[p].id);
            }
            ids.push_back(model.SepId());
            blended.clear();
            for (const std::size_t w : judgedHere) {
                for (std::size_t p = ranges[w].first; p < ranges[w].last; ++p) {
                    blended.push_back(p - windowStart + 1);
                }
            }
            std::vector<float> hidden;
            if (stop == nullptr) {
                hidden = model.HiddenStates(ids, blended, kWordShare);
            } else {
                if (stop->load(std::memory_order_relaxed)) {
                    throw JudgeStopped();
                }
                // The pass holds its own ids and the model, so that a stop can leave it.
                auto pass = passes_->Start([model = model_, ids, blended] {
                    return model->HiddenStates(ids, blended, kWordShare);
                });
                while (pass.wait_for(kStopLook) != std::future_status::ready) {
                    if (stop->load(std::memory_order_relaxed)) {
                        throw JudgeStopped();
                    }
                }
                hidden = pass.get();
            }
            for (const std::size_t w : judgedHere) {
                ScoreWord(model, words[w], ranges[w], pieces, hidden,
                          ranges[w].first - windowStart + 1, scores[w]);
            }
        }
        windowStart = nextStart;
    }
    return scores;
}

std::vector<double> ContextJudge::WeightsFromScores(std::span<const double> scores) {
    std::vector<double> weights(scores.size(), 0.0);
    if (scores.empty()) {
        return weights;
    }
    const double best = *std::max_element(scores.begin(), scores.end());
    if (best < kLeastScore) {
        return weights;
    }
    std::vector<std::size_t> order(scores.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    double sum = 0;
    for (std::size_t k = 0; k < order.size() && k < kMostChoices; ++k) {
        const double score = scores[order[k]];
        if (score < best - kMargin) {
            break;
        }
        weights[order[k]] = std::exp((score - best) / kTemperature);
        sum += weights[order[k]];
    }
    for (double& weight : weights) {
        weight /= sum;
    }
    return weights;
}

std::vector<std::vector<double>> ContextJudge::Judge(std::string_view sentence,
                                                     std::span<const JudgedWord> words,
                                                     const std::atomic<bool>* stop) const {
    auto weights = Scores(sentence, words, stop);
    for (auto& word : weights) {
        word = WeightsFromScores(word);
    }
    return weights;
}

}  // namespace pf
