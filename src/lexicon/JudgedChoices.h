#pragma once

// The replacements of a text's words as the language model judges them in their sentences:
// the caller says what may take each word's place (a synonym list's group, say, in any
// language the model reads), and each sentence is read by the model once, for all its words,
// when one of them is first asked for. Only the candidates that fit stay, with their draw
// weights; a word none of whose candidates fits gets none.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/Encoding.h"
#include "lexicon/ContextJudge.h"
#include "lexicon/EnglishDictionary.h"

namespace pf {

// What may take a word's place: the bytes of the word the candidates stand in (the rest of
// it, its punctuation, stays in each), and each candidate as it is written there.
struct WordCandidates {
    std::size_t lettersStart = 0;
    std::size_t lettersEnd = 0;
    std::vector<std::string> letters;
};

// The sentences of a text, [start, end) in bytes: each ends at a line break, or after a . ! ?
// (and any closing quote or bracket) followed by a blank, unless what follows starts in lower
// case or with a digit, or the stop ends a word of one letter or a number of one or two
// digits ("z. B. der", "am 3. Mai").
struct SentenceSpan {
    std::size_t start = 0;
    std::size_t end = 0;
};
std::vector<SentenceSpan> SplitSentences(std::string_view text);

class JudgedChoices {
public:
    using CandidatesOf = std::function<WordCandidates(std::string_view word)>;

    // `words` are views into `text` (in `encoding`), in text order; `candidatesOf` is asked for
    // each word of a sentence when the sentence is judged, from any thread. The text and the
    // judge must outlive this.
    JudgedChoices(const ContextJudge& judge, std::string_view text, TextEncoding encoding,
                  std::span<const std::string_view> words, CandidatesOf candidatesOf);
    ~JudgedChoices();
    JudgedChoices(const JudgedChoices&) = delete;
    JudgedChoices& operator=(const JudgedChoices&) = delete;

    // The replacements of word i (the whole word, its punctuation kept) that fit its sentence,
    // the likeliest first, their weights adding up to 1; empty when none fits. Any thread may
    // ask: the first to ask for a word of a sentence has it judged, the others wait for it.
    // With `stop`, throws JudgeStopped when the flag is set while the model reads the word's
    // sentence (the sentence is read again when next asked).
    std::span<const Replacement> At(std::size_t i, const std::atomic<bool>* stop = nullptr) const;

    std::size_t SentenceCount() const { return sentences_.size(); }

private:
    void JudgeSentence(std::size_t sentence, const std::atomic<bool>* stop) const;

    const ContextJudge& judge_;
    std::string_view text_;
    TextEncoding encoding_;
    std::vector<SentenceSpan> sentences_;
    CandidatesOf candidatesOf_;
    std::vector<std::size_t> wordStart_;  // each word's first byte in the text
    std::vector<std::size_t> wordEnd_;
    std::vector<std::size_t> sentenceOf_;   // of each word
    std::vector<std::size_t> firstWordOf_;  // of each sentence, then the number of words
    mutable std::unique_ptr<std::atomic<bool>[]> judged_;
    mutable std::unique_ptr<std::mutex[]> judging_;  // held while a sentence is judged
    mutable std::vector<std::vector<Replacement>> choices_;
};

}  // namespace pf
