/*
 * Compares generated articles with their sources and checks which words are marked as replaced,
 * which lines as inserted and which source paragraph each line is traced to. Most cases go through
 * one table: CompareArticle builds the diff, DiffPlainText renders it, and the counts are checked
 * beside the text. The separate tests look at the origins directly, at inputs large enough to need
 * other ways of matching, and at mixed encodings. The last one covers SourcesOfOutput, which
 * chooses the sources from the output's file name.
 */
#include "report/ArticleDiff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace pf {
namespace {

struct DiffCase {
    const char* what;
    std::vector<DiffSource> sources;
    std::string output;
    std::string plain;  // DiffPlainText without colours
    // Counted apart from the marks in `plain`, since a mark on an agreeing article is shown but
    // not counted.
    std::size_t replacements;
    std::size_t insertedLines;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's description on a
// failure; without it the parameter would be shown as raw bytes.
void PrintTo(const DiffCase& c, std::ostream* out) {
    *out << c.what;
}

class ArticleDiffTable : public ::testing::TestWithParam<DiffCase> {};

TEST_P(ArticleDiffTable, MarksWhatTheRunChanged) {
    const DiffCase& c = GetParam();
    const ArticleDiff diff = CompareArticle(c.output, c.sources);
    EXPECT_EQ(DiffPlainText(diff, false), c.plain);
    EXPECT_EQ(diff.Replacements(), c.replacements);
    EXPECT_EQ(diff.InsertedLines(), c.insertedLines);
}

// Three paragraphs on four lines: every line with text is a paragraph of its own, and the empty
// line takes a line index but no paragraph number.
const DiffSource kDogs{"dogs.txt",
                       "Dogs need a long walk every day.\r\nA tired dog is a calm and happy "
                       "dog.\r\n\r\nFeed your dog at the same time each morning.\r\n"};
const DiffSource kCats{"cats.txt",
                       "Cats sleep for most of the day.\r\nA bored cat will scratch the "
                       "sofa.\r\n\r\nGive your cat a quiet place to hide.\r\n"};

// A mark reads [output|source], and a line in double brackets tells where the next line comes
// from. CRLF in the input appears as a plain line end. In "an ordered run" for "a sequential run"
// the article is marked, yet only "sum up" and "ordered" count, giving 2. The later cases repeat a
// small word: in "brought in in this" the first "in" belongs to the phrase and the second has to
// pair with the source's own.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ArticleDiffTable,
    ::testing::Values(
        DiffCase{"unchanged",
                 {kDogs},
                 kDogs.bytes,
                 "Dogs need a long walk every day.\nA tired dog is a calm and happy dog.\n\n"
                 "Feed your dog at the same time each morning.\n",
                 0,
                 0},
        DiffCase{"one word, its punctuation kept outside the mark",
                 {kDogs},
                 "Dogs need a lengthy walk every day.\r\nA tired dog is a calm and happy "
                 "pooch.\r\n\r\nFeed your dog at the same time each morning.\r\n",
                 "Dogs need a [lengthy|long] walk every day.\nA tired dog is a calm and happy "
                 "[pooch|dog].\n\nFeed your dog at the same time each morning.\n",
                 2,
                 0},
        DiffCase{"a phrase for a word, and an article agreeing",
                 {{"s.txt", "So, to summarize: a sequential run is used.\n"}},
                 "So, to sum up: an ordered run is used.\n",
                 "So, to [sum up|summarize]: [an|a] [ordered|sequential] run is used.\n",
                 2,  // the article agrees with the word after it: the log counts it not
                 0},
        DiffCase{"articles that agree, in capitals too, are no replaced words",
                 {{"s.txt", "A big dog saw an old cat and a hen.\n"}},
                 "An enormous dog saw a young cat and an owl.\n",
                 "[An|A] [enormous|big] dog saw [a|an] [young|old] cat and [an|a] [owl|hen].\n",
                 3,
                 0},
        DiffCase{"a header and a footer inserted",
                 {kDogs},
                 "Dogs need a long walk every day.\r\nWritten for the Pet Gazette\r\nA tired dog "
                 "is a calm and happy dog.\r\n\r\nFeed your dog at the same time each "
                 "morning.\r\nMore tips every week at pet-gazette.example\r\n",
                 "Dogs need a long walk every day.\n[[inserted]]\nWritten for the Pet Gazette\n"
                 "A tired dog is a calm and happy dog.\n\nFeed your dog at the same time each "
                 "morning.\n[[inserted]]\nMore tips every week at pet-gazette.example\n",
                 0,
                 2},
        DiffCase{"a swap of two sources, one paragraph with a replacement",
                 {kDogs, kCats},
                 "A bored cat will scratch the couch.\r\n\r\nFeed your dog at the same time "
                 "each morning.\r\n\r\nCats sleep for most of the day.\r\n",
                 "[[from cats.txt, paragraph 2]]\nA bored cat will scratch the [couch|sofa].\n\n"
                 "[[from dogs.txt, paragraph 3]]\nFeed your dog at the same time each "
                 "morning.\n\n[[from cats.txt, paragraph 1]]\nCats sleep for most of the "
                 "day.\n",
                 1,
                 0},
        DiffCase{"most words replaced: the line beside its neighbour's paragraph",
                 {{"t.txt", "Pets\nDogs need a long walk every day.\nCats sleep.\n"}},
                 "Animals\nCanines require a lengthy stroll each day.\nCats sleep.\n",
                 "[Animals|Pets]\n[Canines|Dogs] [require|need] a [lengthy|long] [stroll|walk] "
                 "[each|every] day.\nCats sleep.\n",
                 6,
                 0},
        DiffCase{"a phrase whose small word also stands after it",
                 {{"p.txt", "It can store preferences in the file.\n"}},
                 "It can put in tastes in the file.\n",
                 "It can [put in|store] [tastes|preferences] in the file.\n",
                 2,
                 0},
        DiffCase{"a phrase ending in the word after it",
                 {{"b.txt", "Bugs were introduced in this change.\n"}},
                 "Bugs were brought in in this alteration.\n",
                 "Bugs were [brought in|introduced] in this [alteration|change].\n",
                 2,
                 0},
        DiffCase{"a phrase holding the word it replaces",
                 {{"w.txt", "Feed your dog daily. They set the table.\n"}},
                 "Feed your domestic dog daily. They set up the table.\n",
                 "Feed your [domestic dog|dog] daily. They [set up|set] the table.\n",
                 2,
                 0}),
    [](const ::testing::TestParamInfo<DiffCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a test's name, so blanks and
        // punctuation are dropped. Two descriptions that differ in nothing else would give the
        // same name, which GoogleTest refuses.
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c) {
            // The cast matters because isalnum is undefined for a negative char.
            if (std::isalnum(static_cast<unsigned char>(*c))) {
                name += *c;
            }
        }
        return name;
    });

TEST(ArticleDiff, OriginsNameTheSourceLineAndParagraph) {
    const ArticleDiff diff =
        CompareArticle("Give your cat a quiet place to hide.\n", {kDogs, kCats});
    ASSERT_EQ(diff.lines.size(), 1u);
    ASSERT_TRUE(diff.lines[0].origin);
    // Sources and lines count from 0, paragraphs from 1. Index 1 is the cats file, and the
    // paragraph is 3 because the empty line is not counted.
    EXPECT_EQ(diff.lines[0].origin->source, 1u);
    EXPECT_EQ(diff.lines[0].origin->line, 3u);  // after the empty line
    EXPECT_EQ(diff.lines[0].origin->paragraph, 3u);
    EXPECT_FALSE(diff.rearranged);  // one source, in its order
}

TEST(ArticleDiff, ParagraphUsedOnceEvenWhenTwoLinesMatchIt) {
    // A swap never draws one pool entry twice: the second equal line is another entry.
    const ArticleDiff diff =
        CompareArticle("Same line here.\nSame line here.\n",
                       {{"a.txt", "Same line here.\nOther.\nSame line here.\n"}});
    // Stops the test before an empty origin is dereferenced. The second line belongs to paragraph
    // 3 because "Other." stands between the equal ones.
    ASSERT_TRUE(diff.lines[0].origin && diff.lines[1].origin);
    EXPECT_EQ(diff.lines[0].origin->paragraph, 1u);
    EXPECT_EQ(diff.lines[1].origin->paragraph, 3u);
}

TEST(ArticleDiff, Windows1252SourceAgainstUtf8Output) {
    // A swap that mixes encodings writes UTF-8: the words still match.
    const ArticleDiff diff = CompareArticle("Caf\xc3\xa9 au lait, tr\xc3\xa8s bon.\n",
                                            {{"w.txt", "Caf\xe9 au lait, tr\xe8s doux.\n"}});
    // The accented letters are one byte in the source and two in the output. Leaving "Café" and
    // "très" unmarked shows that characters are compared and not bytes.
    EXPECT_EQ(DiffPlainText(diff, false), "Caf\xc3\xa9 au lait, tr\xc3\xa8s [bon|doux].\n");
}

TEST(ArticleDiff, LongParagraphIsComparedByAnchors) {
    // Far beyond the table's size: every 7th word replaced in a 6,000-word paragraph.
    std::string source;
    std::string output;
    std::size_t replaced = 0;
    // Every word carries its own number, so none occurs twice and each kept word can only match
    // its own place. Words 3, 10, 17 and so on up to 5995 are replaced, 857 in all, each between
    // two kept neighbours.
    for (int i = 0; i < 6000; ++i) {
        const std::string word = "w" + std::to_string(i);
        source += (i > 0 ? " " : "") + word;
        output += (i > 0 ? " " : "") + (i % 7 == 3 ? "x" + std::to_string(i) : word);
        replaced += i % 7 == 3 ? 1 : 0;
    }
    const ArticleDiff diff = CompareArticle(output, {{"long.txt", source}});
    EXPECT_EQ(diff.Replacements(), replaced);
}

// Runs of lines with every word replaced take their places from a matched line at either end:
// the run above the last line from below, the run below the first line from above. A line far
// longer than the paragraphs between them stays inserted.
TEST(ArticleDiff, RunsOfRewrittenLinesFollowTheirMatchedNeighbour) {
    const int count = 40;
    const int parting = count / 2;  // the inserted line stands after this one
    std::string source;
    std::string output;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        source += "alpha" + n + " beta" + n + " gamma" + n + " delta" + n + "\r\n";
        // Only the first and last lines keep their words. The 38 between share none with the
        // source, so their origin can come from nothing but their position.
        const bool kept = i == 0 || i == count - 1;
        output += kept ? "alpha" + n + " beta" + n + " gamma" + n + " delta" + n + "\r\n"
                       : "one" + n + " two" + n + " three" + n + " four" + n + "\r\n";
        if (i == parting) {
            // This has 62 characters against the 30 of a neighbouring paragraph, and 12 words
            // against 4. A shorter text might be taken for a rewritten paragraph, and the test
            // would no longer show an insertion.
            output += "a line that no paragraph accounts for, more than twice as long\r\n";
        }
    }
    const ArticleDiff diff = CompareArticle(output, {{"s.txt", source}});
    ASSERT_EQ(diff.lines.size(), static_cast<std::size_t>(count + 1));
    EXPECT_TRUE(diff.lines[parting + 1].inserted);
    for (int i = 0; i < count; ++i) {
        const DiffLine& line = diff.lines[i <= parting ? i : i + 1];
        ASSERT_TRUE(line.origin.has_value()) << line.output;
        EXPECT_EQ(line.origin->paragraph, static_cast<std::size_t>(i + 1)) << line.output;
    }
    EXPECT_EQ(diff.InsertedLines(), 1u);
}

// Words nearly every paragraph holds ("the", "and") still count in a line's share of a
// paragraph that its other words find: without them this line would keep too few words.
TEST(ArticleDiff, CommonWordsCountTowardsAParagraphsShare) {
    std::string source;
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        source += "the alpha" + n + " and the beta" + n + " of the gamma" + n + " delta" + n +
                  " epsilon" + n + "\r\n";
    }
    // Six of the line's ten words match the paragraph with index 7, namely "the alpha7 and the",
    // "of" and "the". Only "alpha7" is particular to it, and alone it would be one word in ten.
    const ArticleDiff diff =
        CompareArticle("the alpha7 and the new of the other words here\r\n", {{"s.txt", source}});
    ASSERT_EQ(diff.lines.size(), 1u);
    ASSERT_TRUE(diff.lines[0].origin.has_value());
    EXPECT_EQ(diff.lines[0].origin->paragraph, 8u);
}

TEST(ArticleDiff, ColoursOnlyWhenAsked) {
    const ArticleDiff diff = CompareArticle("a big dog\n", {{"s.txt", "a large dog\n"}});
    // The output's word is green and the source's red, each reset straight after, so the brackets
    // and the bar keep the normal colour.
    EXPECT_EQ(DiffPlainText(diff, true), "a [\x1b[32mbig\x1b[0m|\x1b[31mlarge\x1b[0m] dog\n");
}

TEST(SourcesOfOutput, ByTheOutputsName) {
    const std::vector<std::filesystem::path> sources{"in/dogs.txt", "in/sub/cats.txt"};
    using Paths = std::vector<std::filesystem::path>;
    // The " copy 2" is taken off before the names are compared. None of these paths has to exist,
    // as the name alone decides.
    EXPECT_EQ(SourcesOfOutput("out/dogs copy 2.txt", sources), Paths{"in/dogs.txt"});
    // Only the file name counts, so the source's subfolder does not prevent the match.
    EXPECT_EQ(SourcesOfOutput("out/cats.txt", sources), Paths{"in/sub/cats.txt"});
    // A swapped article: every source; a copy of one: the swapped article beside it.
    EXPECT_EQ(SourcesOfOutput("out/pets3.txt", sources), sources);
    EXPECT_EQ(SourcesOfOutput("out/pets3 copy 1.txt", sources), sources);  // none beside it
    test::TempDir dir;
    // This file really has to be written: the same name gave every source above, and the article's
    // presence beside the copy is what changes the answer.
    const auto swapped = dir.Write("out/pets3.txt", "A paragraph.\r\n");
    EXPECT_EQ(SourcesOfOutput(dir / "out/pets3 copy 1.txt", sources), Paths{swapped});
    // " copy " without a number is part of a name.
    EXPECT_EQ(SourcesOfOutput("out/dogs copy x.txt", sources), sources);
}

}  // namespace
}  // namespace pf
