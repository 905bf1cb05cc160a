/*
 * Replaces words of a sample article with synonyms and compares the written copies with the
 * original. The fixture selects the dictionary as source and names the WordNet folder before each
 * test body, which then adjusts the settings, runs ReplaceSynonyms and reads the copies back from
 * the output folder. Tests that hand run.random to the context get draws of zero and so
 * predictable choices; the others leave the run to its own streams. The last test calls RenderCopy
 * directly, on an article it puts together itself.
 */
#include <gtest/gtest.h>

#include <regex>

#include "EngineTestSupport.h"
#include "common/FileError.h"
#include "common/TextFile.h"
#include "engine/ReplaceSynonyms.h"
#include "engine/SynonymCopy.h"
#include "lexicon/Tokens.h"
#include "lexicon/WordNetFiles.h"
#include "support/RequireWordNet.h"

namespace pf::test {
namespace {

// The blank-separated words of a text, with what separates them.
std::vector<std::string> WordsOf(const std::string& text) {
    std::vector<std::string> words;
    // Runs of blanks and line breaks are pieces of their own, so all pieces joined give the text
    // again. The regex needs a name because the iterators keep a pointer to it.
    const std::regex word(R"([^ \r\n]+|[ \r\n]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word);
         it != std::sregex_iterator(); ++it) {
        words.push_back(it->str());
    }
    return words;
}

class DictionaryReplacementTest : public SynonymCopyFixture {
protected:
    DictionaryReplacementTest() {
        settings.Source = SynonymSource::Dictionary;
        run.context.UseWordNet(DefaultWordNetFolder(), PF_TEST_LEXICON_CACHE);
    }

    static constexpr const char* kArticle =
        "Large companies build new offices every year.\n"
        "\n"
        "Skilled workers quickly finish difficult projects,\n"
        "and the managers praise their careful work.\n";
};

TEST_F(DictionaryReplacementTest, ReplacesWordsInPlaceAndLeavesTheRestOfTheTextAsItWas) {
    PF_REQUIRE_WORDNET();
    dir.Write("app/ignorekwds.dat", "offices\r\n");
    settings.ReplacementLevel = 2;
    settings.Copies = 4;
    run.context.UseRandomSource(*run.random);
    const std::string article = Article(kArticle);
    ReplaceSynonyms(settings, article, run.context);

    // 20 words (those joined by a line break are two); 30 % of them is 6.
    const std::string original = WithCrLfLineEnds(kArticle);
    for (int n = 1; n <= 4; ++n) {
        const std::string copy = Out("art copy " + std::to_string(n) + ".txt");
        EXPECT_NE(copy, original);
        // The lines stay where they were, the empty one too; the keyword stays.
        std::vector<std::string> lines;
        // An empty line arrives as one piece holding both its line breaks, so the four line breaks
        // of the article give three entries.
        for (const std::string& piece : WordsOf(copy)) {
            if (piece.find_first_of("\r\n") != std::string::npos) {
                lines.push_back(piece);
            }
        }
        EXPECT_EQ(lines, (std::vector<std::string>{"\r\n\r\n", "\r\n", "\r\n"}));
        EXPECT_NE(copy.find(" offices "), std::string::npos) << copy;
    }
    EXPECT_EQ(run.Messages()[1], ": Changing 6 of 20 words (30%)");
}

// An article longer than a piece is read a piece at a time, so that its reading never holds
// more than a piece's words: every word outside the replacements stays in place, and the
// replacements reach the last piece too.
TEST_F(DictionaryReplacementTest, ALongArticleIsReadAndReplacedInPieces) {
    PF_REQUIRE_WORDNET();
    std::string text;
    // The size is counted with plain \n; the \r\n of the text as it is read only makes the article
    // longer.
    while (text.size() < 3 * kPieceBytes) {
        text += kArticle;
    }
    settings.ReplacementLevel = 2;
    run.context.UseRandomSource(*run.random);
    const std::string article = Article(text.c_str());
    {
        // Opened only to see how the article is divided; the block ends its life before the real
        // run.
        const SynonymArticle read(settings, article, run.context);
        const auto words = read.StartOfSpintax().words;
        ASSERT_NE(words, nullptr);
        EXPECT_GE(words->pieceEnds.size(), 3u);
        EXPECT_EQ(words->language, nullptr) << "no reading of the whole article is held";
    }
    ReplaceSynonyms(settings, article, run.context);

    const std::string original = WithCrLfLineEnds(text);
    const std::string copy = Out("art copy 1.txt");
    const std::vector<std::string> before = WordsOf(original);
    const std::vector<std::string> after = WordsOf(copy);
    // This has to stop the test on failure, because the loop below uses one index for both lists.
    ASSERT_EQ(after.size(), before.size()) << "one word for each word, the blanks as they were";
    std::size_t changed = 0;
    std::size_t changedInLastPiece = 0;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].find_first_of(" \r\n") != std::string::npos) {
            EXPECT_EQ(after[i], before[i]);
        } else if (after[i] != before[i]) {
            ++changed;
            // bytes is where the word starts in the original, blanks included. The comparison adds
            // one for a changed word that starts beyond the first two pieces' worth of text.
            changedInLastPiece += bytes > 2 * kPieceBytes;
        }
        bytes += before[i].size();
    }
    const std::size_t words = CountTokens(original);
    const auto toChange = WordsToChange(static_cast<std::int64_t>(words), 30);
    EXPECT_EQ(run.Messages()[1], ": Changing " + std::to_string(toChange) + " of " +
                                     std::to_string(words) + " words (30%)");
    // A tenth is a loose floor, a third of the 30 % planned, so the test still holds when some of
    // the chosen words end up unchanged.
    EXPECT_GT(changed, words / 10);
    EXPECT_GT(changedInLastPiece, 0u);
}

TEST_F(DictionaryReplacementTest, WithBothTheListsGroupsComeFirst) {
    PF_REQUIRE_WORDNET();
    settings.Source = SynonymSource::Both;
    // A draw of zero takes the first member of a group, so firms has to stand first for companies
    // to be replaced by it.
    settings.SynonymListPath = dir.Write("lists/my.syn", "firms/companies\r\n").string();
    settings.ReplacementLevel = 5;
    run.context.UseRandomSource(*run.random);
    ReplaceSynonyms(settings, Article(kArticle), run.context);
    const std::string copy = Out("art copy 1.txt");
    // Every position is tried at 75 %: "companies" has a group, so the list replaces it.
    EXPECT_NE(copy.find("Large firms"), std::string::npos) << copy;
    EXPECT_NE(copy, WithCrLfLineEnds(kArticle));
}

TEST_F(DictionaryReplacementTest, WithBothAMissingListLeavesTheDictionary) {
    PF_REQUIRE_WORDNET();
    settings.Source = SynonymSource::Both;
    settings.SynonymListPath = (dir / "no such list.syn").string();
    settings.ReplacementLevel = 3;
    ReplaceSynonyms(settings, Article(kArticle), run.context);
    EXPECT_NE(Out("art copy 1.txt"), WithCrLfLineEnds(kArticle));
}

TEST_F(DictionaryReplacementTest, WithoutWordNetTheDictionaryIsRefusedAndTheListStillWorks) {
    // Overrides the folder set by the fixture. This call stands outside the try block: the error
    // is expected from ReplaceSynonyms, once the dictionary is needed.
    run.context.UseWordNet(dir / "no wordnet", dir / "cache");
    settings.ReplacementLevel = 3;
    try {
        ReplaceSynonyms(settings, Article(kArticle), run.context);
        FAIL() << "the dictionary ran without WordNet";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("wordnet-base"), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "art copy 1.txt"));

    settings.Source = SynonymSource::List;
    settings.SynonymListPath = dir.Write("lists/my.syn", "big/large\r\n").string();
    ReplaceSynonyms(settings, Article(kArticle), run.context);
    // Large is found through the group's large despite its capital, and big goes in as the list
    // spells it.
    EXPECT_EQ(Out("art copy 1.txt").substr(0, 3), "big");
}

// "a" and "an" before a replaced word agree with the new word.
TEST(RenderCopy, AnArticleAgreesWithTheWordThatFollowsIt) {
    PF_REQUIRE_WORDNET();
    const auto dictionary = EnglishDictionary::Open(DefaultWordNetFolder(), PF_TEST_LEXICON_CACHE);
    ArticleWords article;
    article.text = "I saw a large apple and an old pear.\r\n";
    article.language =
        std::make_shared<const TextReplacements>(*dictionary, article.text, nullptr, false);
    for (const TextToken& token : article.language->Tokens()) {
        // The words are views into article.text, and the token offsets count in it, so the text is
        // set first and must not change while the words are in use.
        article.words.push_back(
            std::string_view(article.text).substr(token.start, token.end - token.start));
    }
    // Words: I saw a large apple and an old pear.
    EXPECT_EQ(RenderCopy(article, {{3, "enormous"}, {7, "ripe"}}, 2),
              "I saw an enormous apple and a ripe pear.\r\n");
    // Positions count from zero: 3 is large and 7 is old. The last argument says how many
    // replacements are used, from the front. With 1, old stays and so does the an before it, while
    // the a before large still becomes an.
    EXPECT_EQ(RenderCopy(article, {{3, "enormous"}, {7, "ripe"}}, 1),
              "I saw an enormous apple and an old pear.\r\n");
}

}  // namespace
}  // namespace pf::test
