#pragma once

// The part of speech of each word of a sentence, without a trained model: what WordNet
// knows of each word (how often annotators tagged it as a noun, a verb, an adjective or an
// adverb, and the forms its lemmas take) weighed against what may follow what in English
// (a determiner before a noun or an adjective, a verb after "to" or a modal, a participle
// after "has"), the best sequence found by the Viterbi algorithm.

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lexicon/FunctionWords.h"
#include "lexicon/Morphology.h"
#include "lexicon/Tokens.h"
#include "lexicon/WordNet.h"

namespace pf {

enum class Tag : unsigned char {
    Noun,
    Verb,
    Adjective,
    Adverb,
    Determiner,
    Pronoun,
    Preposition,
    Conjunction,
    Modal,
    Be,
    Have,
    Do,
    To,
    Negation,
    Particle,
    Number,
    Other,  // symbols, addresses, words of other scripts
};
inline constexpr std::size_t kTags = 17;

// The word class of an open-class tag.
std::optional<WordClass> ClassOfTag(Tag tag);

// What the dictionary knows of one word form (lower case).
struct WordReading {
    std::optional<FunctionRole> role;
    EntryId form = kNoEntry;  // the word as it stands, when WordNet lists it
    std::array<EntryId, kWordClasses> lemma{kNoEntry, kNoEntry, kNoEntry, kNoEntry};
    std::array<float, kWordClasses> evidence{};     // how strongly WordNet puts it in each class
    WordForm verbForm = WordForm::Base;             // the form it has as a verb, if it is one
    bool alsoParticiple = false;                    // a base form that is its participle too (run)
    bool inWordNet = false;                         // some part of speech has evidence
    std::array<float, kWordClasses> classScores{};  // the logarithm of each one's share
};

WordReading ReadWord(const WordNet& net, std::string_view lowerWord);

// One word of a sentence as the tagger sees it.
struct TaggedWord {
    const WordReading* reading = nullptr;  // null for a word that is no English word
    std::string_view lower;                // the word's letters in lower case
    Capitals capitals = Capitals::Lower;
    bool sentenceStart = false;
    bool pauseAfter = false;
    bool digits = false;
};

std::vector<Tag> TagSentence(std::span<const TaggedWord> words);

}  // namespace pf
