/*
 * Checks word forms in both directions against the installed WordNet: from a written word to its
 * lemma and form, and from a lemma and form back to the written word. Each direction is a table of
 * rows run through one parameterised test, so a new rule is covered by adding a row. The tests
 * share one dictionary, and the check for WordNet has to come before the first use of it.
 */
#include <gtest/gtest.h>

#include "LexiconTestSupport.h"
#include "lexicon/Morphology.h"

namespace pf::test {
namespace {

// In a row without a lemma the form is a filler, since the test returns before comparing it.
struct LemmaCase {
    const char* word;
    WordClass wordClass;
    const char* lemma;  // the first lemma; "" for none
    WordForm form;
};

class LemmaAndForm : public testing::TestWithParam<LemmaCase> {};

// Looks at the first lemma only, so further candidates may stand behind it. For "ran" as a verb
// the first lemma must be "run", and FormOf("ran", "run") must then say Past. FormOf gets the
// row's lemma, not the one found, so the two checks fail independently.
TEST_P(LemmaAndForm, FollowsWordNetsRulesAndExceptions) {
    PF_REQUIRE_WORDNET();
    const WordNet& net = InstalledDictionary().Net();
    const LemmaCase& c = GetParam();
    const auto lemmas = LemmasOf(net, c.word, c.wordClass);
    if (std::string(c.lemma).empty()) {
        // The streamed text is evaluated only when the expectation fails, and then the list has a
        // front to show.
        EXPECT_TRUE(lemmas.empty()) << c.word << " -> " << net.Text(lemmas.front());
        return;
    }
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_FALSE(lemmas.empty()) << c.word;
    EXPECT_EQ(net.Text(lemmas.front()), c.lemma);
    EXPECT_EQ(FormOf(c.word, c.lemma, c.wordClass), c.form) << c.word;
}

// "managed" is both the past and the participle of "manage", so its form is PastOrParticiple,
// while "take" has "took" and "taken" and the row can name the participle alone. "stopping" needs
// a doubled consonant undone, and "children" follows no ending rule.
INSTANTIATE_TEST_SUITE_P(
    Words, LemmaAndForm,
    testing::Values(LemmaCase{"runs", WordClass::Verb, "run", WordForm::ThirdPerson},
                    LemmaCase{"ran", WordClass::Verb, "run", WordForm::Past},
                    LemmaCase{"taken", WordClass::Verb, "take", WordForm::PastParticiple},
                    LemmaCase{"managed", WordClass::Verb, "manage", WordForm::PastOrParticiple},
                    LemmaCase{"stopping", WordClass::Verb, "stop", WordForm::Gerund},
                    LemmaCase{"children", WordClass::Noun, "child", WordForm::Plural},
                    LemmaCase{"boxes", WordClass::Noun, "box", WordForm::Plural},
                    LemmaCase{"bigger", WordClass::Adjective, "big", WordForm::Comparative},
                    LemmaCase{"largest", WordClass::Adjective, "large", WordForm::Superlative},
                    // A noun as it stands is no comparative of an adjective.
                    LemmaCase{"owner", WordClass::Adjective, "", WordForm::Base}));

struct InflectionCase {
    const char* lemma;
    WordClass wordClass;
    WordForm form;
    const char* expected;
};

class Inflection : public testing::TestWithParam<InflectionCase> {};

// Compares the whole written result, so spelling changes and the place of the ending in a term of
// several words are both checked.
TEST_P(Inflection, GivesTheFormBack) {
    PF_REQUIRE_WORDNET();
    const InflectionCase& c = GetParam();
    EXPECT_EQ(Inflect(InstalledDictionary().Net(), c.lemma, c.wordClass, c.form), c.expected);
}

// Regular rows stand beside irregular ones: "admit" doubles its consonant, "make" drops its e,
// "city" changes y to ies, and "undertake" follows "take" to "undertook". In a phrase the verb
// takes the ending on its first word ("looked for"), the noun on its last ("regular expressions").
// "substantial" is compared with "more" instead of an ending.
INSTANTIATE_TEST_SUITE_P(
    Forms, Inflection,
    testing::Values(InflectionCase{"sprint", WordClass::Verb, WordForm::ThirdPerson, "sprints"},
                    InflectionCase{"handle", WordClass::Verb, WordForm::PastOrParticiple,
                                   "handled"},
                    InflectionCase{"admit", WordClass::Verb, WordForm::Past, "admitted"},
                    InflectionCase{"take", WordClass::Verb, WordForm::PastParticiple, "taken"},
                    InflectionCase{"take", WordClass::Verb, WordForm::Past, "took"},
                    InflectionCase{"undertake", WordClass::Verb, WordForm::Past, "undertook"},
                    InflectionCase{"stop", WordClass::Verb, WordForm::Gerund, "stopping"},
                    InflectionCase{"make", WordClass::Verb, WordForm::Gerund, "making"},
                    InflectionCase{"go", WordClass::Verb, WordForm::ThirdPerson, "goes"},
                    InflectionCase{"look for", WordClass::Verb, WordForm::Past, "looked for"},
                    InflectionCase{"kid", WordClass::Noun, WordForm::Plural, "kids"},
                    InflectionCase{"child", WordClass::Noun, WordForm::Plural, "children"},
                    InflectionCase{"regular expression", WordClass::Noun, WordForm::Plural,
                                   "regular expressions"},
                    InflectionCase{"box", WordClass::Noun, WordForm::Plural, "boxes"},
                    InflectionCase{"city", WordClass::Noun, WordForm::Plural, "cities"},
                    InflectionCase{"large", WordClass::Adjective, WordForm::Comparative, "larger"},
                    InflectionCase{"big", WordClass::Adjective, WordForm::Superlative, "biggest"},
                    InflectionCase{"good", WordClass::Adjective, WordForm::Comparative, "better"},
                    InflectionCase{"happy", WordClass::Adjective, WordForm::Comparative, "happier"},
                    InflectionCase{"substantial", WordClass::Adjective, WordForm::Comparative,
                                   "more substantial"}));

}  // namespace
}  // namespace pf::test
