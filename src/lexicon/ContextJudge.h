#pragma once

// The language model's judgement of the words that may take a word's place in its sentence.
//
// One forward pass reads the whole sentence, every word to be judged in it at once. Each such
// word goes in half itself, half the model's mask, so that the model reads it (and keeps to its
// sense) but still says what else the sentence would take there; a candidate is weighed by the
// model's score for it in that place, plus how close its own embedding lies to the word's.
// The candidates that come close to the best are drawn by their scores, so that copies differ
// where several fit; a word none of whose candidates comes near what the model expects there
// stays as it is.

#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class MaskedLanguageModel;
class PassThreads;

// Thrown by a judgement given a stop flag when the flag is set before it ends.
struct JudgeStopped : std::exception {
    const char* what() const noexcept override { return "the judgement was stopped"; }
};

// A word of a sentence to be judged, and the words that might take its place.
struct JudgedWord {
    std::size_t start = 0;  // the word's letters in the sentence, [start, end) in bytes
    std::size_t end = 0;
    std::vector<std::string> candidates;  // each as it would be written there
    // What the dictionary makes of each candidate in the sentence without the model (its
    // chance, the candidates' adding up to 1 or less); empty when it has no view.
    std::vector<double> priors;
};

class ContextJudge {
public:
    explicit ContextJudge(std::shared_ptr<const MaskedLanguageModel> model);
    // The model named as on the hub (from its cache) or in a folder. Throws ModelError when it
    // is missing (saying how to download it) or damaged (naming the file).
    static std::shared_ptr<const ContextJudge> Open(std::string_view nameOrFolder);
    ~ContextJudge();

    const MaskedLanguageModel& Model() const { return *model_; }

    // For each word, its candidates' draw weights in their order, adding up to 1 over those
    // that fit; all 0 when none does. Safe to call from several threads at once. With `stop`,
    // throws JudgeStopped within a few milliseconds of the flag being set, even in the middle
    // of the model's pass (which then ends on a thread of the judge's own, unread).
    std::vector<std::vector<double>> Judge(std::string_view sentence,
                                           std::span<const JudgedWord> words,
                                           const std::atomic<bool>* stop = nullptr) const;

    // The scores as Judge weighs them (higher fits better), for benchmarks and tests: a
    // candidate the model cannot place scores kUnplaced.
    static constexpr double kUnplaced = -1e30;
    std::vector<std::vector<double>> Scores(std::string_view sentence,
                                            std::span<const JudgedWord> words,
                                            const std::atomic<bool>* stop = nullptr) const;

    // The draw weights of one word's candidates from their scores.
    static std::vector<double> WeightsFromScores(std::span<const double> scores);

private:
    std::shared_ptr<const MaskedLanguageModel> model_;
    // After the model: its passes end before it goes.
    std::unique_ptr<PassThreads> passes_;
};

}  // namespace pf
