#pragma once

// The English dictionary: for a word in its sentence, the synonyms that fit it. The word's
// part of speech comes from the sentence (PartOfSpeech.h), its lemma and form from WordNet's
// rules (Morphology.h), its sense from WordNet's tag counts moved by the words the sentence
// shares with each sense's definition and neighbours, and each synonym is weighed by how
// often annotators used it in that sense, then written in the word's form.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/CaseFolding.h"
#include "common/Random.h"
#include "lexicon/ContextJudge.h"
#include "lexicon/PartOfSpeech.h"
#include "lexicon/Tokens.h"
#include "lexicon/WordNet.h"
#include "lexicon/WordNetFiles.h"

namespace pf {

// A lemma that may stand for a word, with its share of the choice.
struct Substitute {
    EntryId lemma = kNoEntry;
    double weight = 0;
};

// A replacement for one word of a text: the whole word, its punctuation and capitals included.
struct Replacement {
    std::string text;
    double weight = 0;
};

// The lemmas of a sentence as the senses of its words are weighed against them: each once,
// in the order of their ids, with how telling it is (rare in the signatures of WordNet's
// senses: telling), and a filter that turns most other lemmas away without a search.
class SentenceContext {
public:
    SentenceContext() = default;
    SentenceContext(const WordNet& net, std::span<const EntryId> lemmas);

    std::span<const std::pair<EntryId, double>> Words() const { return words_; }

    // What the sentence shares with a sense's signature, `self` (the word weighed) left out.
    double SharedWith(std::span<const EntryId> signature, EntryId self) const;

    // A filter of 256 bits over lemmas: a lemma whose bit is clear is not in the set.
    using LemmaFilter = std::array<std::uint64_t, 4>;
    static std::size_t FilterBit(EntryId lemma) { return (lemma * 2654435761u) >> 24; }
    static void AddTo(LemmaFilter& filter, EntryId lemma) {
        const std::size_t bit = FilterBit(lemma);
        filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    static bool MayHold(const LemmaFilter& filter, EntryId lemma) {
        const std::size_t bit = FilterBit(lemma);
        return (filter[bit / 64] >> (bit % 64) & 1) != 0;
    }

private:
    std::vector<std::pair<EntryId, double>> words_;
    LemmaFilter filter_{};
};

class EnglishDictionary {
public:
    explicit EnglishDictionary(std::shared_ptr<const WordNet> net);
    ~EnglishDictionary();
    EnglishDictionary(const EnglishDictionary&) = delete;
    EnglishDictionary& operator=(const EnglishDictionary&) = delete;

    // WordNet from `folder`, through the compact form kept in `cacheFolder`. Throws LexiconError
    // when WordNet is missing (naming the packages) or one of its files is damaged.
    static std::shared_ptr<const EnglishDictionary> Open(
        const std::filesystem::path& folder = DefaultWordNetFolder(),
        const std::filesystem::path& cacheFolder = DefaultLexiconCacheFolder());

    const WordNet& Net() const { return *net_; }

    // The other words of the headword's most frequent sense, most common first; empty when
    // WordNet does not know it.
    std::vector<std::string> MostFrequentSenseSynonyms(std::string_view headword) const;

    // Whether the lemma is also another lemma's inflection in the class: "papers" (paper),
    // "older" (old). Kept once worked out.
    bool IsInflectionOfAnother(EntryId lemma, WordClass wordClass) const;

    // What WordNet says of a word form (lower case): ReadWord, kept for the next article.
    WordReading ReadingOf(const std::string& lowerWord) const;

    // The chance of each sense of `lemma` (in WordNet's order) in a sentence whose words
    // have the lemmas of `context`.
    std::vector<double> SenseChances(EntryId lemma, WordClass wordClass,
                                     const SentenceContext& context) const;

    // What each sense of `lemma` shares with a stretch of text whose lemmas are marked in
    // `inText` (one bit for each entry), added to `shares` (one for each sense).
    void ShareWithText(EntryId lemma, WordClass wordClass, std::span<const std::uint64_t> inText,
                       std::span<double> shares) const;

    // The lemmas that may replace `lemma` of the class in a sentence whose other words have
    // the lemmas `context`, the best first, their weights adding up to 1; empty when none is
    // a confident choice, or when no sense that gives a replacement has `leastSenseChance`.
    // `textShares`, when given, is what each sense shares with the text around the sentence
    // (ShareWithText), and is weighed in place of the sentence.
    std::vector<Substitute> SubstitutesInContext(EntryId lemma, WordClass wordClass,
                                                 const SentenceContext& context,
                                                 double leastSenseChance = 0,
                                                 std::span<const double> textShares = {}) const;

    // Every lemma some sense of `lemma` in the class offers, each once, weighed by the chances
    // of the senses that offer it in the sentence (as SubstitutesInContext weighs them), the
    // likeliest first, the weights adding up to 1: the candidates a language model chooses
    // among, with the dictionary's own view of them.
    std::vector<Substitute> EverySubstitute(EntryId lemma, WordClass wordClass,
                                            const SentenceContext& context,
                                            std::span<const double> textShares = {}) const;

private:
    // A word one sense offers for the lemma, with its share of that sense.
    struct OfferedWord {
        EntryId lemma;
        double share;
    };
    // What each sense of a lemma offers whatever the sentence: its members, then the words
    // its neighbours lend. Worked out once per lemma and kept.
    struct LemmaOffer {
        std::vector<std::vector<OfferedWord>> senses;
        bool anyWords = false;
        // Every word of the senses' signatures, sorted, with the senses whose signature holds
        // it (bit s for sense s): a sentence's few words are looked up here, where walking
        // each sense's signature would touch hundreds. Not made for more senses than bits.
        std::vector<EntryId> signatureWords;
        std::vector<std::uint64_t> sensesHolding;
        SentenceContext::LemmaFilter signatureFilter{};  // over signatureWords
    };
    static constexpr std::size_t kIndexedSenses = 64;
    const LemmaOffer& OfferOf(EntryId lemma, WordClass wordClass) const;
    // Whether a synset's member may stand for the lemma (the rules are at OfferOf).
    bool MayStandFor(EntryId lemma, WordClass wordClass, const SynsetMember& member) const;
    // SenseChances into `chance` (one for each sense), with the lemma's offer at hand.
    void WeighSenses(EntryId lemma, WordClass wordClass, const LemmaOffer& offer,
                     const SentenceContext& context, std::span<const double> textShares,
                     std::span<double> chance) const;

    std::shared_ptr<const WordNet> net_;
    // Slots filled the first time they are asked for, read without a lock: one for each
    // lemma and part of speech, one for each form WordNet lists. Filling takes slotsMutex_.
    std::unique_ptr<std::atomic<const LemmaOffer*>[]> offerSlots_;
    std::unique_ptr<std::atomic<const WordReading*>[]> readingSlots_;
    std::unique_ptr<std::atomic<std::int8_t>[]> inflectionSlots_;  // -1: not worked out yet
    std::vector<double> information_;  // how telling each lemma is: see SentenceContext
    mutable std::mutex slotsMutex_;
    mutable std::vector<std::unique_ptr<const LemmaOffer>> offers_;
    mutable std::vector<std::unique_ptr<const WordReading>> formReadings_;
    // The readings of forms WordNet does not list (inflected forms, names).
    mutable std::shared_mutex readingsMutex_;
    mutable std::unordered_map<std::string, WordReading> readings_;
};

// The replaceable words of one text and what each may become. The text is read once (its
// words, their parts of speech, each sentence's lemmas, what each noun's senses share with
// the stretch of text around it, and the words the text is about) and each word's
// replacements worked out when a copy first draws it; any thread may ask. The text must
// outlive it.
class TextReplacements {
public:
    // `isProtected` tells whether a whole word (its punctuation included) is one the user
    // keeps as it is (the keywords to ignore). With keepCase a replacement takes the capitals
    // of the word it replaces; otherwise it is written in lower case, as WordNet lists it.
    // With a judge, each word's candidates are every synonym its senses offer, and the
    // language model chooses among them in the word's sentence (ContextJudge.h); the judge
    // must outlive this.
    TextReplacements(const EnglishDictionary& dictionary, std::string_view text,
                     std::function<bool(std::string_view word)> isProtected, bool keepCase,
                     const ContextJudge* judge = nullptr);
    ~TextReplacements();
    TextReplacements(const TextReplacements&) = delete;
    TextReplacements& operator=(const TextReplacements&) = delete;

    const std::vector<TextToken>& Tokens() const { return tokens_; }
    // The replacements of word i, the likeliest first; empty when it is not replaceable. With
    // a judge and `stop`, throws JudgeStopped when the flag is set while the model reads the
    // word's sentence (the sentence is read again when next asked).
    std::span<const Replacement> At(std::size_t i, const std::atomic<bool>* stop = nullptr) const;
    // The part of speech the sentence gives word i.
    Tag TagAt(std::size_t i) const { return tags_[i]; }

private:
    // What the replacement rules need to know of each word of the text.
    struct WordFacts {
        std::string lower;
        Capitals capitals = Capitals::NotAWord;
        bool known = false;               // an English word: it has a reading
        bool writtenInLowerCase = false;  // the text writes this word in lower case somewhere
        WordReading reading;
    };

    // What a replaceable word is, for the replacements written in its place.
    struct WordPlan {
        EntryId lemma = kNoEntry;
        WordClass wordClass = WordClass::Noun;
        WordForm form = WordForm::Base;
        CasePattern pattern = CasePattern::AsListed;
        double leastSenseChance = 0;
        std::span<const double> textShares;
    };

    void LeanToNounsTheTextUses();
    void ReadTextStretches();
    // Whether word i may be replaced at all, and how; nothing when it stays.
    std::optional<WordPlan> PlanFor(std::size_t i) const;
    std::vector<Replacement> WorkOut(std::size_t i) const;
    // The substitutes written in word i's place, in its form and capitals, with their weights.
    std::vector<Replacement> Written(std::size_t i, const WordPlan& plan,
                                     std::span<const Substitute> substitutes) const;
    // With a judge: every replaceable word of the sentence weighed in one reading of it.
    void JudgeSentence(std::size_t sentence, const std::atomic<bool>* stop) const;
    bool StartsTerm(std::size_t first) const;
    bool LooksUpTerm(std::size_t first) const;
    bool AfterAuxiliary(std::size_t i) const;

    const EnglishDictionary& dictionary_;
    std::string_view text_;
    std::function<bool(std::string_view word)> isProtected_;
    bool keepCase_ = false;
    std::vector<TextToken> tokens_;
    std::vector<WordFacts> facts_;
    std::vector<Tag> tags_;
    std::vector<std::size_t> sentenceOf_;
    std::vector<SentenceContext> contexts_;  // the lemmas of each sentence
    // A noun's senses are weighed against the stretch of text around it (ShareWithText):
    // for each noun, where its senses' shares start in textShares_ (kNoShares for none).
    static constexpr std::uint32_t kNoShares = UINT32_MAX;
    std::vector<std::uint32_t> textSharesAt_;
    std::vector<bool> subjectWord_;  // a noun or adjective its stretch is about: it stays
    std::vector<double> textShares_;
    mutable std::vector<std::atomic<std::int8_t>> termAfter_;  // -1 not looked up yet
    mutable std::mutex publishing_;
    mutable std::vector<std::atomic<bool>> worked_;
    mutable std::vector<std::vector<Replacement>> choices_;
    const ContextJudge* judge_ = nullptr;
    std::vector<std::size_t> sentenceStarts_;  // the first word of each sentence, then the end
    mutable std::unique_ptr<std::atomic<bool>[]> sentenceJudged_;
    mutable std::unique_ptr<std::mutex[]> sentenceJudging_;  // held while a sentence is read
};

// One of the replacements, drawn by their weights.
std::size_t DrawReplacement(std::span<const Replacement> choices, RandomSource& random);

// "a" or "an" (in the capitals of `article`) as it must stand before `word`; `article`
// itself when it is neither.
std::string AgreeingArticle(std::string_view article, std::string_view word);

}  // namespace pf
