#pragma once

// English word forms: the lemma of an inflected word (WordNet's detachment rules and its
// exception lists) and the inflection of a lemma into a given form ("sprint" as the form of
// "runs": "sprints"; "look for" as the form of "searched": "looked for").

#include <string>
#include <string_view>
#include <vector>

#include "lexicon/WordNet.h"

namespace pf {

enum class WordForm : unsigned char {
    Base,              // the lemma as it stands; also a verb's present tense but the third person
    Plural,            // nouns
    ThirdPerson,       // runs
    Past,              // ran
    PastParticiple,    // run (has run), taken
    PastOrParticiple,  // made, looked: one form for both
    Gerund,            // running
    Comparative,       // bigger
    Superlative,       // biggest
};

// The lemmas of `word` (lower case) in the class, exceptions first, then the word itself, then
// what the detachment rules give; only lemmas WordNet has senses for in that class.
std::vector<EntryId> LemmasOf(const WordNet& net, std::string_view word, WordClass wordClass);

// The form `word` has as an inflection of `lemma`.
WordForm FormOf(std::string_view word, std::string_view lemma, WordClass wordClass);

// `lemma` (a word or a phrase) in the form: a noun's last word, a verb's first word and an
// adjective's or adverb's only word take the inflection. Irregular forms come from WordNet's
// exception lists and the common irregular verbs; the rest follow the spelling rules.
std::string Inflect(const WordNet& net, std::string_view lemma, WordClass wordClass, WordForm form);

}  // namespace pf
