#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <span>
#include <string>
#include <vector>

#include "LexiconTestSupport.h"
#include "ModelTestSupport.h"
#include "lexicon/ContextJudge.h"

namespace pf::test {
namespace {

// What the judged dictionary offers for one word of a sentence, nothing drawn.
std::vector<std::string> JudgedChoices(const ContextJudge& judge, const std::string& text,
                                       const std::string& word) {
    const TextReplacements replacements(InstalledDictionary(), text, {}, false, &judge);
    for (std::size_t i = 0; i < replacements.Tokens().size(); ++i) {
        if (replacements.Tokens()[i].Core(text) == word) {
            std::vector<std::string> choices;
            for (const Replacement& choice : replacements.At(i)) {
                choices.push_back(choice.text);
            }
            return choices;
        }
    }
    throw std::logic_error("no word " + word + " in " + text);
}

struct JudgedCase {
    const char* rule;
    const char* text;
    const char* word;
    // Replacements the word must never get there; with `stays`, it gets none at all.
    std::vector<std::string> never;
    bool stays = false;
};

class JudgedReplacementsTest : public testing::TestWithParam<JudgedCase> {};

TEST_P(JudgedReplacementsTest, KeepsTheSenseAndTheEditorsRules) {
    PF_REQUIRE_WORDNET();
    PF_REQUIRE_REFERENCE_MODEL(model);
    const ContextJudge judge(model);
    const JudgedCase& row = GetParam();
    const auto choices = JudgedChoices(judge, row.text, row.word);
    if (row.stays) {
        EXPECT_TRUE(choices.empty()) << row.word << " became " << choices.front();
        return;
    }
    for (const std::string& wrong : row.never) {
        EXPECT_EQ(std::find(choices.begin(), choices.end(), wrong), choices.end())
            << row.word << " may become " << wrong;
    }
}

// The wrong senses are those a word-overlap choice made in real articles.
INSTANTIATE_TEST_SUITE_P(
    Sentences, JudgedReplacementsTest,
    testing::Values(
        JudgedCase{"a sense the sentence decides",
                   "The hair was dark, waist-length and thick.",
                   "dark",
                   {"dim,", "shadowy,"}},
        JudgedCase{"a sense the sentence decides",
                   "They inserted a catheter carrying a thermistor into the vein.",
                   "carrying",
                   {"expressing", "conveying"}},
        JudgedCase{"a sense the sentence decides",
                   "He wants more time for technical work and less for meetings.",
                   "time",
                   {"clip", "meter", "sentence"}},
        JudgedCase{
            "an idiom kept whole", "There is no doubt that the plan will work.", "doubt", {}, true},
        JudgedCase{"a number in words kept",
                   "She lived there for twenty-five years.",
                   "twenty-five",
                   {},
                   true},
        JudgedCase{"the noun a number counts kept",
                   "She lived there for twenty-five years.",
                   "years",
                   {},
                   true},
        JudgedCase{"a name kept", "He worked for the New York Central railway.", "New", {}, true},
        JudgedCase{
            "a name kept", "He worked for the New York Central railway.", "Central", {}, true}),
    [](const testing::TestParamInfo<JudgedCase>& info) {
        std::string name;
        for (const char c : std::string(info.param.rule)) {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                name += c;
            }
        }
        return name + "_" + std::to_string(info.index);
    });

// A word the sentence gives clear synonyms gets several, so copies can differ, and the
// judged choices are the dictionary's own words in the word's form.
TEST(JudgedReplacements, OffersSeveralFittingWordsInTheWordsForm) {
    PF_REQUIRE_WORDNET();
    PF_REQUIRE_REFERENCE_MODEL(model);
    const ContextJudge judge(model);
    const auto choices =
        JudgedChoices(judge, "The storm destroyed several houses along the coast.", "destroyed");
    ASSERT_GE(choices.size(), 2u);
    for (const std::string& choice : choices) {
        EXPECT_EQ(choice.substr(choice.size() - 2), "ed") << choice;
    }
}

// Two readings of one text with one judge give the same choices, whichever thread asks.
TEST(JudgedReplacements, TheSameTextIsJudgedTheSameWay) {
    PF_REQUIRE_WORDNET();
    PF_REQUIRE_REFERENCE_MODEL(model);
    const ContextJudge judge(model);
    const std::string text =
        "The quick decision saved the company. Workers praised the brave manager.";
    EXPECT_EQ(JudgedChoices(judge, text, "saved"), JudgedChoices(judge, text, "saved"));
    EXPECT_EQ(JudgedChoices(judge, text, "brave"), JudgedChoices(judge, text, "brave"));
}

// A run's worker gives the judgement its stop flag: the pass then runs on the judge's own
// thread. Unset, the choices are those of the worker's own pass; set, the reading gives up,
// and the sentence is read when next asked.
TEST(JudgedReplacements, AStopFlagLeavesTheChoicesAsTheyAreAndEndsTheReading) {
    PF_REQUIRE_WORDNET();
    PF_REQUIRE_REFERENCE_MODEL(model);
    const ContextJudge judge(model);
    const std::string text = "The storm destroyed several houses along the coast.";
    const TextReplacements plain(InstalledDictionary(), text, {}, false, &judge);
    const TextReplacements watched(InstalledDictionary(), text, {}, false, &judge);
    const TextReplacements stopped(InstalledDictionary(), text, {}, false, &judge);
    std::atomic<bool> stop{false};
    std::atomic<bool> stopNow{true};
    const auto texts = [](std::span<const Replacement> choices) {
        std::vector<std::pair<std::string, double>> all;
        for (const Replacement& choice : choices) {
            all.emplace_back(choice.text, choice.weight);
        }
        return all;
    };
    const std::size_t destroyed = 2;
    ASSERT_EQ(plain.Tokens()[destroyed].Core(text), "destroyed");
    ASSERT_FALSE(plain.At(destroyed).empty());
    EXPECT_EQ(texts(watched.At(destroyed, &stop)), texts(plain.At(destroyed)));
    EXPECT_THROW(stopped.At(destroyed, &stopNow), JudgeStopped);
    EXPECT_EQ(texts(stopped.At(destroyed, &stop)), texts(plain.At(destroyed)));
}

TEST(JudgedReplacements, ScoresAreWeightsThatAddUpToOne) {
    const std::vector<double> scores{-1, -2.5, -30, ContextJudge::kUnplaced, -1.2};
    const auto weights = ContextJudge::WeightsFromScores(scores);
    double sum = 0;
    for (const double weight : weights) {
        sum += weight;
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_GT(weights[0], weights[4]);
    EXPECT_GT(weights[4], weights[1]);
    EXPECT_EQ(weights[2], 0);  // far below the best
    EXPECT_EQ(weights[3], 0);  // not placed at all
    // Nothing near what the model expects: the word stays.
    const auto none = ContextJudge::WeightsFromScores(std::vector<double>{-40, -55});
    EXPECT_EQ(none, (std::vector<double>{0, 0}));
}

}  // namespace
}  // namespace pf::test
