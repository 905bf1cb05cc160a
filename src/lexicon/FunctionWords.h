#pragma once

// The closed classes of English: the words that hold a sentence together and are never
// replaced (articles, pronouns, prepositions, conjunctions, auxiliaries), each with its role,
// which tells the tagger what may follow it.

#include <optional>
#include <string_view>

namespace pf {

enum class FunctionRole : unsigned char {
    Determiner,   // the, a, this, every, my, their
    Pronoun,      // I, you, it, they, someone
    Preposition,  // of, in, with, from
    Conjunction,  // and, or, because, if
    Modal,        // can, will, must
    Be,           // is, was, been
    Have,         // has, had
    Do,           // does, did
    To,           // to
    Negation,     // not, never
    Particle,     // other words that are never replaced (there, also, very, so)
    Number,       // numbers written in words: two, hundred, first
};

// The role of a lower-case word of a closed class, or nothing for an open-class word.
std::optional<FunctionRole> FunctionRoleOf(std::string_view lowerWord);

inline bool IsFunctionWord(std::string_view lowerWord) {
    return FunctionRoleOf(lowerWord).has_value();
}

}  // namespace pf
