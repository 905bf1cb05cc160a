#pragma once

// The English dictionary: for a word in its sentence, the synonyms that fit it. The word's
// part of speech comes from the sentence (PartOfSpeech.h), its lemma and form from WordNet's
// rules (Morphology.h), its sense from WordNet's tag counts moved by the words the sentence
// shares with each sense's definition and neighbours, and each synonym is weighed by how
// often annotators used it in that sense, then written in the word's form.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/Random.h"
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

class EnglishDictionary {
public:
    explicit EnglishDictionary(std::shared_ptr<const WordNet> net);

    // WordNet from `folder`, through the compact form kept in `cacheFolder`. Throws LexiconError
    // when WordNet is missing (naming the packages) or one of its files is damaged.
    static std::shared_ptr<const EnglishDictionary> Open(
        const std::filesystem::path& folder = DefaultWordNetFolder(),
        const std::filesystem::path& cacheFolder = DefaultLexiconCacheFolder());

    const WordNet& Net() const { return *net_; }

    // The other words of the headword's most frequent sense, most common first; empty when
    // WordNet does not know it.
    std::vector<std::string> MostFrequentSenseSynonyms(std::string_view headword) const;

    // The chance of each sense of `lemma` (in WordNet's order) in a sentence whose other words
    // have the lemmas `context`.
    std::vector<double> SenseChances(EntryId lemma, WordClass wordClass,
                                     std::span<const EntryId> context) const;

    // The lemmas that may replace `lemma` of the class in a sentence whose other words have
    // the lemmas `context`, the best first, their weights adding up to 1; empty when none is
    // a confident choice.
    std::vector<Substitute> SubstitutesInContext(EntryId lemma, WordClass wordClass,
                                                 std::span<const EntryId> context) const;

private:
    std::shared_ptr<const WordNet> net_;
};

// The replaceable words of one text and what each may become. Made once for an article and
// read by all its copies (from any thread: it does not change once made).
class TextReplacements {
public:
    // `isProtected` tells whether a whole word (its punctuation included) is one the user
    // keeps as it is (the keywords to ignore). With keepCase a replacement takes the capitals
    // of the word it replaces; otherwise it is written in lower case, as WordNet lists it.
    TextReplacements(const EnglishDictionary& dictionary, std::string_view text,
                     const std::function<bool(std::string_view word)>& isProtected, bool keepCase);

    const std::vector<TextToken>& Tokens() const { return tokens_; }
    // The replacements of word i, the likeliest first; empty when it is not replaceable.
    std::span<const Replacement> At(std::size_t i) const;
    std::size_t ReplaceableCount() const { return replaceable_; }
    // The part of speech the sentence gives word i.
    Tag TagAt(std::size_t i) const { return tags_[i]; }

private:
    std::vector<TextToken> tokens_;
    std::vector<Tag> tags_;
    std::vector<std::uint32_t> firstChoice_;  // into choices_, one more than the tokens
    std::vector<Replacement> choices_;
    std::size_t replaceable_ = 0;
};

// One of the replacements, drawn by their weights.
std::size_t DrawReplacement(std::span<const Replacement> choices, RandomSource& random);

// "a" or "an" (in the capitals of `article`) as it must stand before `word`; `article`
// itself when it is neither.
std::string AgreeingArticle(std::string_view article, std::string_view word);

}  // namespace pf
