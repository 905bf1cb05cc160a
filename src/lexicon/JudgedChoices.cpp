#include "lexicon/JudgedChoices.h"

#include <algorithm>

namespace pf {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// The length of the closing quote or bracket at `at`, 0 when there is none: ASCII's, and in
// UTF-8 the curly quotes (German closes with the one English opens with) and guillemets.
std::size_t ClosingMarkAt(std::string_view text, std::size_t at) {
    const char c = text[at];
    if (c == ')' || c == ']' || c == '"' || c == '\'') {
        return 1;
    }
    const std::string_view rest = text.substr(at);
    for (const std::string_view mark :
         {"\u201C", "\u201D", "\u2018", "\u2019", "\u00BB", "\u00AB"}) {
        if (rest.starts_with(mark)) {
            return mark.size();
        }
    }
    return 0;
}

bool IsLowerAsciiOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Whether the word before a full stop, at the end of `before`, is one letter (an initial,
// "z. B.") or a number of one or two digits (a German ordinal, "3. Mai").
bool IsAbbreviationOrOrdinal(std::string_view before) {
    std::size_t first = before.size();
    while (first > 0 && !IsBlank(before[first - 1]) && before[first - 1] != '(') {
        --first;
    }
    const std::string_view word = before.substr(first);
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    return (word.size() == 1 && isLetter(word[0])) ||
           (!word.empty() && word.size() <= 2 && std::all_of(word.begin(), word.end(), isDigit));
}

}  // namespace

std::vector<SentenceSpan> SplitSentences(std::string_view text) {
    std::vector<SentenceSpan> sentences;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        while (i < n && IsBlank(text[i])) {
            ++i;
        }
        if (i == n) {
            break;
        }
        const std::size_t start = i;
        std::size_t end = n;
        while (i < n) {
            const char c = text[i];
            if (IsLineBreak(c)) {
                end = i;
                break;
            }
            ++i;
            if (c != '.' && c != '!' && c != '?') {
                continue;
            }
            if (c == '.' && IsAbbreviationOrOrdinal(text.substr(start, i - 1 - start))) {
                continue;  // "z. B. der", "am 3. Mai"
            }
            std::size_t after = i;
            while (after < n) {
                const std::size_t mark = ClosingMarkAt(text, after);
                if (mark == 0) {
                    break;
                }
                after += mark;
            }
            if (after < n && !IsBlank(text[after])) {
                continue;  // "3.5", "z.B.", "...)"
            }
            std::size_t next = after;
            while (next < n && (text[next] == ' ' || text[next] == '\t')) {
                ++next;
            }
            if (next < n && IsLowerAsciiOrDigit(text[next])) {
                continue;  // an abbreviation or an ordinal: the sentence goes on
            }
            end = after;
            i = after;
            break;
        }
        std::size_t trimmed = end;
        while (trimmed > start && IsBlank(text[trimmed - 1])) {
            --trimmed;
        }
        sentences.push_back({start, trimmed});
    }
    return sentences;
}

JudgedChoices::JudgedChoices(const ContextJudge& judge, std::string_view text,
                             TextEncoding encoding, std::span<const std::string_view> words,
                             CandidatesOf candidatesOf)
    : judge_(judge),
      text_(text),
      encoding_(encoding),
      sentences_(SplitSentences(text)),
      candidatesOf_(std::move(candidatesOf)) {
    const std::size_t n = words.size();
    wordStart_.resize(n);
    wordEnd_.resize(n);
    sentenceOf_.resize(n);
    std::size_t sentence = 0;
    firstWordOf_.assign(sentences_.size() + 1, n);
    for (std::size_t i = 0; i < n; ++i) {
        wordStart_[i] = static_cast<std::size_t>(words[i].data() - text.data());
        wordEnd_[i] = wordStart_[i] + words[i].size();
        // A word belongs to the sentence its first letter is in; words come in text order, so
        // a sentence's words follow one another.
        std::size_t first = wordStart_[i];
        while (first < wordEnd_[i] && IsBlank(text[first])) {
            ++first;
        }
        while (sentence + 1 < sentences_.size() && sentences_[sentence + 1].start <= first) {
            ++sentence;
        }
        sentenceOf_[i] = sentence;
        if (sentence < sentences_.size()) {
            firstWordOf_[sentence] = std::min(firstWordOf_[sentence], i);
        }
    }
    // A sentence no word starts in has none: its range is empty, up to the next one's start.
    for (std::size_t s = sentences_.size(); s-- > 0;) {
        firstWordOf_[s] = std::min(firstWordOf_[s], firstWordOf_[s + 1]);
    }
    judged_ = std::make_unique<std::atomic<bool>[]>(sentences_.size());
    judging_ = std::make_unique<std::mutex[]>(sentences_.size());
    choices_.resize(n);
}

JudgedChoices::~JudgedChoices() = default;

std::span<const Replacement> JudgedChoices::At(std::size_t i, const std::atomic<bool>* stop) const {
    const std::size_t sentence = sentenceOf_[i];
    if (sentence >= sentences_.size()) {
        return {};  // a text of blanks alone
    }
    // A judgement stopped throws, which leaves the sentence to be judged. Not std::call_once: a
    // callable that throws leaves pthread_once, which it may be built on, waiting for ever
    // under ThreadSanitizer and on some platforms.
    if (!judged_[sentence].load(std::memory_order_acquire)) {
        const std::lock_guard lock(judging_[sentence]);
        if (!judged_[sentence].load(std::memory_order_relaxed)) {
            JudgeSentence(sentence, stop);
            judged_[sentence].store(true, std::memory_order_release);
        }
    }
    return choices_[i];
}

void JudgedChoices::JudgeSentence(std::size_t sentence, const std::atomic<bool>* stop) const {
    const SentenceSpan span = sentences_[sentence];
    // The model reads UTF-8: the sentence is put together in it, each judged word's letters
    // marked where they land.
    std::string utf8;
    const auto append = [&](std::size_t from, std::size_t to) {
        const std::string_view part = text_.substr(from, to - from);
        utf8 += encoding_ == TextEncoding::Utf8 ? std::string(part) : DecodeToUtf8(part, encoding_);
    };
    std::vector<JudgedWord> judged;
    std::vector<std::size_t> wordOf;
    std::vector<WordCandidates> candidates;
    std::size_t copied = span.start;
    for (std::size_t w = firstWordOf_[sentence]; w < firstWordOf_[sentence + 1]; ++w) {
        WordCandidates offered =
            candidatesOf_(text_.substr(wordStart_[w], wordEnd_[w] - wordStart_[w]));
        const std::size_t start = wordStart_[w] + offered.lettersStart;
        const std::size_t end = wordStart_[w] + offered.lettersEnd;
        // Letters that run past the sentence (a word across a line break) are not judged.
        if (offered.letters.empty() || start >= end || start < copied || end > span.end) {
            continue;
        }
        JudgedWord word;
        append(copied, start);
        word.start = utf8.size();
        append(start, end);
        word.end = utf8.size();
        copied = end;
        for (const std::string& letters : offered.letters) {
            word.candidates.push_back(
                encoding_ == TextEncoding::Utf8 ? letters : DecodeToUtf8(letters, encoding_));
        }
        judged.push_back(std::move(word));
        wordOf.push_back(w);
        candidates.push_back(std::move(offered));
    }
    if (judged.empty()) {
        return;
    }
    append(copied, span.end);
    const auto weights = judge_.Judge(utf8, judged, stop);
    for (std::size_t j = 0; j < judged.size(); ++j) {
        const std::size_t w = wordOf[j];
        const std::string_view word = text_.substr(wordStart_[w], wordEnd_[w] - wordStart_[w]);
        const WordCandidates& offered = candidates[j];
        std::vector<Replacement> fitting;
        for (std::size_t c = 0; c < offered.letters.size(); ++c) {
            if (weights[j][c] > 0) {
                std::string written(word.substr(0, offered.lettersStart));
                written += offered.letters[c];
                written += word.substr(offered.lettersEnd);
                fitting.push_back({std::move(written), weights[j][c]});
            }
        }
        std::stable_sort(
            fitting.begin(), fitting.end(),
            [](const Replacement& a, const Replacement& b) { return a.weight > b.weight; });
        choices_[w] = std::move(fitting);
    }
}

}  // namespace pf
