#include <gtest/gtest.h>

#include "LexiconTestSupport.h"
#include "lexicon/PartOfSpeech.h"

namespace pf::test {
namespace {

struct TagCase {
    const char* sentence;
    std::size_t word;  // its place among the blank-separated words
    Tag expected;
};

class PartOfSpeechInContext : public testing::TestWithParam<TagCase> {};

// The same word is tagged by what stands around it.
TEST_P(PartOfSpeechInContext, FollowsTheNeighbouringWords) {
    PF_REQUIRE_WORDNET();
    const TagCase& c = GetParam();
    const TextReplacements text(InstalledDictionary(), c.sentence, {}, false);
    ASSERT_LT(c.word, text.Tokens().size());
    EXPECT_EQ(static_cast<int>(text.TagAt(c.word)), static_cast<int>(c.expected))
        << c.sentence << " (word " << c.word << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, PartOfSpeechInContext,
    testing::Values(
        TagCase{"They want to run home.", 3, Tag::Verb}, TagCase{"The run was long.", 1, Tag::Noun},
        TagCase{"She will run the shop.", 2, Tag::Verb},
        TagCase{"The shop is run by her family.", 3, Tag::Verb},  // a participle after "is"
        TagCase{"He was a bright boy.", 3, Tag::Adjective},
        TagCase{"They were lost in the dark.", 5, Tag::Noun},  // no noun follows
        TagCase{"Put it in the garbage can.", 5, Tag::Noun},   // a modal where a noun stands
        TagCase{"We finally found the answer.", 1, Tag::Adverb},
        TagCase{"The children played outside.", 1, Tag::Noun},
        TagCase{"The light car was fast.", 1, Tag::Adjective},
        TagCase{"Turn on the light, please.", 3, Tag::Noun},
        TagCase{"She has taken the train.", 2, Tag::Verb},
        TagCase{"I can see the sea.", 1, Tag::Modal}, TagCase{"Clean the table.", 0, Tag::Verb},
        // A clause has one verb: after "delete", "file" is a noun; after "and", a verb again.
        TagCase{"You could delete the file that was created.", 4, Tag::Noun},
        TagCase{"Open the file and file the report.", 4, Tag::Verb},
        TagCase{"The Ispell support in the jed package is old.", 2, Tag::Noun},
        TagCase{"The people who wrote it answer every question.", 5, Tag::Verb}));

}  // namespace
}  // namespace pf::test
