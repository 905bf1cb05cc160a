#include "lexicon/PartOfSpeech.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

constexpr std::size_t kEnd = kTags;    // the column of "the sentence ends here"
constexpr std::size_t kStart = kTags;  // the row of "the sentence starts here"

// How likely each tag (columns, then the sentence's end) follows each tag (rows, then the
// sentence's start), in relative numbers a row: English as it is written in articles.
// Columns: N V J R Det Pron Prep Conj Modal Be Have Do To Neg Part Num Other End
constexpr float kFollows[kTags + 1][kTags + 1] = {
    /* Noun */ {12, 16, 2, 3, 2, 1, 28, 12, 4, 8, 3, 1, 4, 1, 2, 2, 2, 10},
    /* Verb */ {10, 3, 8, 10, 25, 10, 15, 4, 0.3f, 1, 0.5f, 0.3f, 7, 2, 4, 2, 2, 5},
    /* Adjective */ {55, 2, 6, 2, 1, 1, 6, 6, 0.3f, 1, 0.3f, 0.2f, 5, 0.2f, 1, 1, 2, 2.5f},
    /* Adverb */ {5, 28, 22, 5, 8, 4, 10, 4, 2, 3, 2, 1, 2, 1, 2, 2, 2, 5},
    /* Determiner */
    {55, 1.5f, 30, 3, 0.5f, 1, 0.5f, 0.5f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 1, 3, 4, 0.5f},
    /* Pronoun */ {3, 55, 2, 6, 2, 1, 5, 4, 10, 8, 4, 3, 2, 1, 3, 1, 1, 4},
    /* Preposition */ {30, 5, 10, 2, 35, 10, 1, 1, 0.1f, 0.2f, 0.1f, 0.1f, 0.5f, 0.3f, 1, 4, 3, 1},
    /* Conjunction */ {15, 10, 7, 5, 20, 20, 6, 2, 2, 2, 1, 1, 3, 1, 5, 1, 2, 1},
    /* Modal */ {1, 70, 1, 8, 0.5f, 1, 0.5f, 0.5f, 0.1f, 8, 5, 0.5f, 0.1f, 8, 2, 0.1f, 0.5f, 1},
    /* Be */ {4, 30, 25, 8, 15, 2, 7, 1, 0.1f, 1, 0.1f, 0.1f, 2, 5, 3, 2, 1, 2},
    /* Have */ {6, 45, 3, 5, 15, 4, 2, 1, 0.1f, 8, 0.1f, 0.1f, 8, 3, 2, 1, 1, 2},
    /* Do */ {3, 50, 1, 5, 5, 10, 1, 1, 0.1f, 0.1f, 0.1f, 0.1f, 1, 25, 2, 0.1f, 0.5f, 3},
    /* To */ {8, 55, 4, 2, 20, 5, 0.5f, 0.5f, 0.1f, 4, 1, 0.5f, 0.1f, 0.5f, 1, 1, 2, 0.5f},
    /* Negation */ {4, 35, 15, 8, 8, 2, 5, 2, 0.5f, 8, 3, 1, 8, 0.1f, 3, 1, 1, 1},
    /* Particle */ {8, 20, 15, 5, 12, 8, 10, 5, 2, 5, 2, 1, 3, 1, 3, 2, 2, 5},
    /* Number */ {45, 5, 10, 2, 2, 1, 12, 5, 1, 2, 1, 0.5f, 2, 0.5f, 2, 5, 4, 10},
    /* Other */ {12, 12, 4, 3, 4, 3, 15, 8, 3, 6, 2, 1, 3, 1, 2, 3, 8, 10},
    /* Start */ {20, 10, 8, 6, 22, 15, 8, 5, 1, 1, 1, 1, 1, 0.5f, 4, 2, 5, 0.1f},
};

struct FollowScores {
    float at[kTags + 1][kTags + 1];
};

// The table as logarithms of each row's shares.
const FollowScores& Follows() {
    static const FollowScores scores = [] {
        FollowScores s{};
        for (std::size_t row = 0; row <= kTags; ++row) {
            float total = 0;
            for (const float value : kFollows[row]) {
                total += value;
            }
            for (std::size_t column = 0; column <= kTags; ++column) {
                s.at[row][column] = std::log(kFollows[row][column] / total);
            }
        }
        return s;
    }();
    return scores;
}

Tag TagOfRole(FunctionRole role) {
    switch (role) {
        case FunctionRole::Determiner:
            return Tag::Determiner;
        case FunctionRole::Pronoun:
            return Tag::Pronoun;
        case FunctionRole::Preposition:
            return Tag::Preposition;
        case FunctionRole::Conjunction:
            return Tag::Conjunction;
        case FunctionRole::Modal:
            return Tag::Modal;
        case FunctionRole::Be:
            return Tag::Be;
        case FunctionRole::Have:
            return Tag::Have;
        case FunctionRole::Do:
            return Tag::Do;
        case FunctionRole::To:
            return Tag::To;
        case FunctionRole::Number:
            return Tag::Number;
        case FunctionRole::Negation:
            return Tag::Negation;
        case FunctionRole::Particle:
            return Tag::Particle;
    }
    return Tag::Other;
}

constexpr float kImpossible = -1e9f;

// How well a verb's form fits the word before it: the base form after "to", a modal or
// "do"; a participle after "has"; a participle or "-ing" after "is"; no plain verb right
// after a determiner.
float VerbFormFit(Tag previous, WordForm form) {
    const bool base = form == WordForm::Base;
    const bool participle = form == WordForm::PastParticiple || form == WordForm::PastOrParticiple;
    switch (previous) {
        case Tag::To:
        case Tag::Modal:
        case Tag::Do:
            return base ? 0.0f : std::log(0.03f);
        case Tag::Have:
            return participle ? 0.0f : std::log(0.05f);
        case Tag::Be:
            return participle || form == WordForm::Gerund ? 0.0f : std::log(0.03f);
        case Tag::Determiner:
            return form == WordForm::Gerund ? 0.0f : std::log(0.1f);
        case Tag::Adjective:
            return form == WordForm::Gerund ? std::log(0.3f) : 0.0f;
        case Tag::Pronoun:
            return form == WordForm::Gerund ? std::log(0.2f) : 0.0f;
        default:
            return 0.0f;
    }
}

// How likely the word is each tag, on its own.
std::array<float, kTags> WordScores(const TaggedWord& word) {
    std::array<float, kTags> scores;
    scores.fill(kImpossible);
    if (word.reading == nullptr || word.capitals == Capitals::NotAWord) {
        scores[static_cast<std::size_t>(word.digits ? Tag::Number : Tag::Other)] = 0;
        return scores;
    }
    const WordReading& reading = *word.reading;
    if (reading.role) {
        scores[static_cast<std::size_t>(TagOfRole(*reading.role))] = 0;
        // "a garbage can": a modal that is a noun too, where a noun must stand.
        if (*reading.role == FunctionRole::Modal && reading.evidence[0] > 0) {
            scores[static_cast<std::size_t>(Tag::Noun)] = std::log(0.1f);
        }
        return scores;
    }
    const bool name = word.capitals != Capitals::Lower && !word.sentenceStart;
    if (!reading.inWordNet || name) {
        // A word WordNet does not know, or a name: mostly a noun; a word joined by a hyphen
        // ("zero-length", "self-contained") as often a noun's modifier.
        const bool hyphenated = !name && word.lower.find('-') != std::string_view::npos;
        static const float noun = std::log(0.6f);
        static const float adjectiveOrVerb = std::log(0.15f);
        static const float even = std::log(0.4f);
        static const float other = std::log(0.1f);
        scores[static_cast<std::size_t>(Tag::Noun)] = hyphenated ? even : noun;
        scores[static_cast<std::size_t>(Tag::Adjective)] = hyphenated ? even : adjectiveOrVerb;
        scores[static_cast<std::size_t>(Tag::Verb)] = adjectiveOrVerb;
        scores[static_cast<std::size_t>(Tag::Other)] = other;
        return scores;
    }
    std::copy(reading.classScores.begin(), reading.classScores.end(), scores.begin());
    return scores;
}

}  // namespace

std::optional<WordClass> ClassOfTag(Tag tag) {
    if (static_cast<std::size_t>(tag) < kWordClasses) {
        return static_cast<WordClass>(tag);
    }
    return std::nullopt;
}

WordReading ReadWord(const WordNet& net, std::string_view lowerWord) {
    WordReading reading;
    reading.role = FunctionRoleOf(lowerWord);
    reading.form = net.Find(lowerWord);
    for (std::size_t c = 0; c < kWordClasses; ++c) {
        if (reading.role && c != static_cast<std::size_t>(WordClass::Noun)) {
            continue;
        }
        const auto wordClass = static_cast<WordClass>(c);
        float best = 0;
        for (const EntryId lemma : LemmasOf(net, lowerWord, wordClass)) {
            const auto senses = net.SensesOf(lemma, wordClass);
            float tagged = 0;
            for (const LemmaSense& sense : senses) {
                tagged += static_cast<float>(sense.tagCount);
            }
            const float evidence = tagged + 0.5f * static_cast<float>(senses.size());
            if (evidence > best) {
                best = evidence;
                reading.lemma[c] = lemma;
            }
        }
        reading.evidence[c] = best;
    }
    const auto verb = static_cast<std::size_t>(WordClass::Verb);
    if (reading.lemma[verb] != kNoEntry) {
        const std::string_view lemma = net.Text(reading.lemma[verb]);
        reading.verbForm = FormOf(lowerWord, lemma, WordClass::Verb);
        reading.alsoParticiple =
            reading.verbForm == WordForm::Base &&
            Inflect(net, lemma, WordClass::Verb, WordForm::PastParticiple) == lowerWord;
    }
    // "-ly" words that WordNet has as adverbs are adverbs, however rare the sense.
    const auto adverb = static_cast<std::size_t>(WordClass::Adverb);
    if (lowerWord.ends_with("ly") && reading.evidence[adverb] > 0) {
        reading.evidence[adverb] *= 4;
    }
    // Each part of speech's share of the evidence, as the tagger adds it up: logarithms.
    float total = 0;
    for (const float evidence : reading.evidence) {
        total += evidence;
    }
    reading.inWordNet = total > 0;
    for (std::size_t c = 0; c < kWordClasses; ++c) {
        reading.classScores[c] =
            reading.evidence[c] > 0 ? std::log(reading.evidence[c] / total) : kImpossible;
    }
    return reading;
}

namespace {

// Where a reading of a sentence stands in its clause: no verb yet, a verb begun by an
// auxiliary ("will", "has"), or a whole verb. A clause holds one finite verb: a second one
// with no conjunction, comma or pronoun between is most often a noun ("delete the file that",
// "a new bug report for").
enum ClauseState : unsigned char { kNoVerb, kVerbBegun, kVerbDone };
constexpr std::size_t kClauseStates = 3;

bool IsFiniteForm(WordForm form) {
    return form == WordForm::Base || form == WordForm::ThirdPerson || form == WordForm::Past;
}

// What the clause state needs to know of a word, worked out once for all its readings.
struct ClauseFacts {
    bool afterPause = false;  // a comma or other mark before it
    bool whWord = false;      // "which", "whose", "what": a clause of its own begins
    bool finiteVerb = false;  // as a verb, a finite form ("runs", "ran", not "running")
};

ClauseFacts ClauseFactsOf(const TaggedWord& word, const TaggedWord* before) {
    return {before != nullptr && before->pauseAfter,
            word.lower == "which" || word.lower == "whose" || word.lower == "what",
            word.reading == nullptr || IsFiniteForm(word.reading->verbForm)};
}

// The state after a word takes `tag` in state `state`, and what that adds to the score.
std::pair<ClauseState, float> NextClauseState(ClauseState state, const ClauseFacts& word, Tag tag) {
    static const float kSecondVerb = std::log(0.15f);
    if (word.afterPause || word.whWord || tag == Tag::Conjunction || tag == Tag::Pronoun) {
        state = kNoVerb;
    }
    switch (tag) {
        case Tag::Modal:
        case Tag::Be:
        case Tag::Have:
        case Tag::Do:
            return {kVerbBegun, state == kVerbDone ? kSecondVerb : 0.0f};
        case Tag::Verb:
            if (state == kVerbDone && word.finiteVerb) {
                return {kVerbDone, kSecondVerb};
            }
            return {state == kNoVerb && !word.finiteVerb ? kNoVerb : kVerbDone, 0.0f};
        default:
            return {state, 0.0f};
    }
}

}  // namespace

std::vector<Tag> TagSentence(std::span<const TaggedWord> words) {
    const std::size_t n = words.size();
    std::vector<Tag> tags(n, Tag::Other);
    if (n == 0) {
        return tags;
    }
    const FollowScores& follows = Follows();
    // The best reading of words 0 to i with word i taking a tag in a clause state, and the
    // tag and state of the word before in it.
    using Scores = std::array<std::array<float, kClauseStates>, kTags>;
    using Origins = std::array<std::array<unsigned char, kClauseStates>, kTags>;
    std::vector<Scores> best(n);
    std::vector<Origins> from(n);
    // The tags each word can have: most words have one or two, so only those pairs are tried.
    std::array<unsigned char, kTags> possible{};
    std::array<unsigned char, kTags> previous{};
    std::size_t possibleCount = 0;
    std::size_t previousCount = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto own = WordScores(words[i]);
        const bool verbFormKnown = words[i].reading != nullptr;
        const ClauseFacts clauseFacts = ClauseFactsOf(words[i], i > 0 ? &words[i - 1] : nullptr);
        for (auto& byState : best[i]) {
            byState.fill(kImpossible);
        }
        possibleCount = 0;
        for (std::size_t t = 0; t < kTags; ++t) {
            if (own[t] > kImpossible) {
                possible[possibleCount++] = static_cast<unsigned char>(t);
            }
        }
        const auto offer = [&](std::size_t t, ClauseState state, float score,
                               unsigned char origin) {
            if (score > best[i][t][state]) {
                best[i][t][state] = score;
                from[i][t][state] = origin;
            }
        };
        for (std::size_t k = 0; k < possibleCount; ++k) {
            const std::size_t t = possible[k];
            if (i == 0) {
                const auto [state, clause] =
                    NextClauseState(kNoVerb, clauseFacts, static_cast<Tag>(t));
                offer(t, state, own[t] + follows.at[kStart][t] + clause, 0);
                continue;
            }
            // A comma between two words loosens what the first says of the second.
            const float loosen = words[i - 1].pauseAfter ? 0.5f : 1.0f;
            // What may come before a comma or the sentence's end.
            const float beforePause = words[i].pauseAfter ? 0.5f * follows.at[t][kEnd] : 0.0f;
            for (std::size_t j = 0; j < previousCount; ++j) {
                const std::size_t p = previous[j];
                float score = own[t] + loosen * follows.at[p][t] +
                              (1 - loosen) * follows.at[kStart][t] + beforePause;
                if (t == static_cast<std::size_t>(Tag::Verb) && verbFormKnown) {
                    const WordReading& reading = *words[i].reading;
                    const Tag before = static_cast<Tag>(p);
                    float fit = VerbFormFit(before, reading.verbForm);
                    if (reading.alsoParticiple) {
                        fit = std::max(fit, VerbFormFit(before, WordForm::PastParticiple));
                    }
                    score += fit;
                }
                for (std::size_t ps = 0; ps < kClauseStates; ++ps) {
                    if (best[i - 1][p][ps] <= kImpossible) {
                        continue;
                    }
                    const auto [state, clause] = NextClauseState(static_cast<ClauseState>(ps),
                                                                 clauseFacts, static_cast<Tag>(t));
                    offer(t, state, best[i - 1][p][ps] + score + clause,
                          static_cast<unsigned char>(p * kClauseStates + ps));
                }
            }
        }
        previous = possible;
        previousCount = possibleCount;
    }
    std::size_t last = 0;
    std::size_t lastState = 0;
    float lastScore = kImpossible * 2;
    for (std::size_t t = 0; t < kTags; ++t) {
        for (std::size_t state = 0; state < kClauseStates; ++state) {
            const float score = best[n - 1][t][state] + follows.at[t][kEnd];
            if (best[n - 1][t][state] > kImpossible && score > lastScore) {
                lastScore = score;
                last = t;
                lastState = state;
            }
        }
    }
    for (std::size_t i = n; i-- > 0;) {
        tags[i] = static_cast<Tag>(last);
        const unsigned char origin = from[i][last][lastState];
        last = origin / kClauseStates;
        lastState = origin % kClauseStates;
    }
    return tags;
}

}  // namespace pf
