/*
 * Pins the rules for numbers written in words at two levels. The first two tests call the
 * predicates on single words and need no dictionary. The parameterised test runs whole sentences
 * through TextReplacements and checks which words still have choices, so it is skipped without
 * WordNet. Each sentence also holds a word that must be replaceable, which shows that a kept word
 * was spared by a rule and not by a dictionary that offers nothing.
 */
#include "lexicon/NumberWords.h"

#include <gtest/gtest.h>

#include <string>

#include "LexiconTestSupport.h"

namespace pf::test {
namespace {

TEST(NumberWords, CardinalsOrdinalsAndTheirCompoundsAreNumbers) {
    for (const char* word :
         {"three", "hundred", "dozens", "twenty-five", "ninety-nine", "one-hundred", "first",
          "twelfth", "twentieth", "twenty-fifth", "thirty-first", "hundredth", "millionth",
          "two-thirds", "halves", "twice"}) {
        EXPECT_TRUE(IsNumberInWords(word)) << word;
    }
    // Near misses: a dangling hyphen, a compound with one part that is no number, regular endings
    // on irregular ordinals ("twelveth"), and words that merely end like a number ("often",
    // "worth").
    for (const char* word : {"", "-", "twenty-", "tenths-of", "year", "one-sided", "twelveth",
                             "oneth", "often", "worth", "nineties", "ones", "fourthly"}) {
        EXPECT_FALSE(IsNumberInWords(word)) << word;
    }
}

TEST(NumberWords, OnlyCardinalsCountTheNextWord) {
    for (const char* word :
         {"twenty-five", "hundred", "dozen", "twenty-one", "25", "1,000", "2.5"}) {
        EXPECT_TRUE(CountsTheNextWord(word)) << word;
    }
    // "one" is refused although it is a cardinal, and digits must form the whole word, so "2." and
    // ",5" fail where "2.5" passes.
    for (const char* word : {"first", "twenty-fifth", "one", "2.", ",5", "mp3", "v2"}) {
        EXPECT_FALSE(CountsTheNextWord(word)) << word;
    }
}

// The words of a sentence the dictionary would replace.
std::vector<std::string> ReplaceableWords(const std::string& text) {
    const TextReplacements replacements(InstalledDictionary(), text, {}, false);
    std::vector<std::string> words;
    for (std::size_t i = 0; i < replacements.Tokens().size(); ++i) {
        if (!replacements.At(i).empty()) {
            // Core leaves out the punctuation around the word, so a row can name a word without
            // its comma or stop.
            words.push_back(std::string(replacements.Tokens()[i].Core(text)));
        }
    }
    return words;
}

struct KeptNumber {
    const char* sentence;
    std::vector<std::string> kept;  // never replaced
    const char* replaceable;        // a word of the same sentence that is
};

// GoogleTest finds this by argument-dependent lookup and shows the sentence as the parameter's
// value.
void PrintTo(const KeptNumber& c, std::ostream* out) {
    *out << c.sentence;
}

class NumbersInWords : public testing::TestWithParam<KeptNumber> {};

TEST_P(NumbersInWords, StayAsTheyAreAndSoDoesWhatTheyCount) {
    PF_REQUIRE_WORDNET();
    const KeptNumber& c = GetParam();
    const std::vector<std::string> replaceable = ReplaceableWords(c.sentence);
    for (const std::string& kept : c.kept) {
        // The comparison is case-sensitive and an absent word also counts 0, so a row must spell
        // its word as the sentence does ("Ninety-nine").
        EXPECT_EQ(std::count(replaceable.begin(), replaceable.end(), kept), 0) << kept;
    }
    // Exactly 1, so the replaceable word may stand only once in its sentence.
    EXPECT_EQ(std::count(replaceable.begin(), replaceable.end(), c.replaceable), 1)
        << c.replaceable;
}

INSTANTIATE_TEST_SUITE_P(
    Phrases, NumbersInWords,
    testing::Values(
        KeptNumber{
            "We waited twenty-five years for large changes.", {"twenty-five", "years"}, "large"},
        KeptNumber{"It took 25 years to build large ships.", {"years"}, "large"},
        KeptNumber{"A hundred people carried large boxes.", {"hundred", "people"}, "large"},
        KeptNumber{"The first large house stood alone.", {"first"}, "large"},
        KeptNumber{"On the twenty-fifth day the large ship left.", {"twenty-fifth"}, "large"},
        KeptNumber{"Ninety-nine large balloons rose.", {"Ninety-nine"}, "large"},
        KeptNumber{"Two-thirds of the large files were lost.", {"Two-thirds"}, "large"},
        KeptNumber{"We keep three copies of large files.", {"three", "copies"}, "large"},
        KeptNumber{
            "The meeting lasted forty minutes in a large room.", {"forty", "minutes"}, "large"}));

}  // namespace
}  // namespace pf::test
