#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "LexiconTestSupport.h"
#include "common/StringUtils.h"

namespace pf::test {
namespace {

// The blank-separated words of a sentence and what each may become.
struct Reading {
    // Runs parallel to choices: choices[i] belongs to words[i].
    std::vector<std::string> words;
    std::vector<std::vector<std::string>> choices;

    // Finds the first word spelt exactly so, with capitals and punctuation: "fields," is found,
    // "fields" is not, and "Large" and "large" are different words. The reference points into this
    // Reading, which must outlive it.
    const std::vector<std::string>& Of(const std::string& word) const {
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i] == word) {
                return choices[i];
            }
        }
        // Throws instead of returning an empty list, which would let a misspelt word pass as one
        // that is never replaced.
        throw std::logic_error("no word " + word);
    }
};

// Without a predicate no word is protected. The texts are copied out, so the Reading stays valid
// after the TextReplacements is gone.
Reading Read(const std::string& text, const std::function<bool(std::string_view)>& isProtected = {},
             bool keepCase = false) {
    const TextReplacements replacements(InstalledDictionary(), text, isProtected, keepCase);
    Reading reading;
    for (std::size_t i = 0; i < replacements.Tokens().size(); ++i) {
        const TextToken& token = replacements.Tokens()[i];
        // start and end are offsets into the text, end being one past the last character: a word
        // at 0 to 5 is substr(0, 5).
        reading.words.push_back(text.substr(token.start, token.end - token.start));
        // Added before the choices are known, so a word without any still has its empty list and
        // the indexes stay aligned.
        reading.choices.emplace_back();
        for (const Replacement& choice : replacements.At(i)) {
            reading.choices.back().push_back(choice.text);
        }
    }
    return reading;
}

// A test name from a row's rule: its letters and digits, the words run together.
template <typename Row>
std::string RuleName(const testing::TestParamInfo<Row>& info) {
    std::string name;
    bool wordStart = true;
    for (const char c : std::string(info.param.rule)) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return name + "_" + std::to_string(info.index);
}

struct KeptWord {
    const char* rule;
    const char* sentence;
    const char* kept;         // never replaced
    const char* replaceable;  // a word of the same sentence that is, so the rule is what keeps
};

class CarefulEditor : public testing::TestWithParam<KeptWord> {};

// The second expectation proves that the sentence was read and choices were found, so the first
// one shows the rule at work. front() is evaluated only on failure, when the list is not empty.
TEST_P(CarefulEditor, LeavesTheWordAlone) {
    PF_REQUIRE_WORDNET();
    const KeptWord& c = GetParam();
    const Reading reading = Read(c.sentence);
    EXPECT_TRUE(reading.Of(c.kept).empty())
        << c.rule << ": " << c.kept << " -> " << reading.Of(c.kept).front();
    EXPECT_FALSE(reading.Of(c.replaceable).empty()) << c.rule << ": " << c.replaceable;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CarefulEditor,
    testing::Values(
        KeptWord{"an acronym", "The HTTP server sends large files.", "HTTP", "large"},
        KeptWord{"mixed case", "The GLib library offers large tables.", "GLib", "large"},
        KeptWord{"a name inside a sentence", "Artists use Blender for large scenes.", "Blender",
                 "large"},
        KeptWord{"a name that starts a sentence and is never written in lower case",
                 "Blender renders large scenes.", "Blender", "large"},
        KeptWord{"a name of two capitalised words", "Legal Entity means a large company.", "Legal",
                 "large"},
        KeptWord{"a word with digits", "The mp3 player plays large files.", "mp3", "large"},
        KeptWord{"a term of two words", "The operating system keeps large files.", "operating",
                 "large"},
        KeptWord{"the second word of a term", "The operating system keeps large files.", "system",
                 "large"},
        KeptWord{"a term whose second word is inflected",
                 "Several search engines index large files.", "search", "large"},
        KeptWord{"a numbering", "This covers (iii) large files.", "(iii)", "large"},
        KeptWord{"a function word", "Each of the other large files.", "other", "large"},
        KeptWord{"a closed-class word the sentence reads as a noun",
                 "Since this can affect large files, we check them.", "can", "large"},
        KeptWord{"a number written in words", "We keep two large files.", "two", "large"},
        KeptWord{"like as a preposition", "Tools like this handle large files.", "like", "large"},
        KeptWord{"a noun before a noun, its sense unclear",
                 "Check the version number of large files.", "version", "large"},
        KeptWord{"a word of politeness", "Then please report large bugs.", "please", "large"},
        KeptWord{"a word of program code", "The large program calls main() at once.", "main()",
                 "large"},
        KeptWord{"a comparative that WordNet lists as an adjective",
                 "The large house is older than the small one.", "older", "large"}),
    RuleName<KeptWord>);

// What a replacement must not be, whatever the sense: each row a word of a sentence and a
// test every one of its replacements passes.
struct ReplacementRule {
    const char* rule;
    const char* text;
    const char* word;
    std::function<bool(const std::string& choice)> holds;
};

class ReplacementRules : public testing::TestWithParam<ReplacementRule> {};

TEST_P(ReplacementRules, EveryChoiceKeepsTheRule) {
    PF_REQUIRE_WORDNET();
    const ReplacementRule& c = GetParam();
    const Reading reading = Read(c.text);
    for (const std::string& choice : reading.Of(c.word)) {
        EXPECT_TRUE(c.holds(choice)) << c.rule << ": " << c.word << " -> " << choice;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ReplacementRules,
    testing::Values(
        // A satellite adjective's head is a broader word.
        ReplacementRule{"no head for a satellite", "She wrapped it in brown paper.", "brown",
                        [](const std::string& choice) { return choice != "chromatic"; }},
        // A phrasal verb wants a preposition the sentence does not have.
        ReplacementRule{
            "a verb of one word stays one word", "This step produces an error in large files.",
            "produces",
            [](const std::string& choice) { return choice.find(' ') == std::string::npos; }},
        ReplacementRule{
            "a verb of one word stays one word", "The new law takes effect today.", "takes",
            [](const std::string& choice) { return choice.find(' ') == std::string::npos; }},
        // After "was", "removed" is the participle ("was taken", never "was took").
        ReplacementRule{"a participle after be", "GCC 4.7 was removed for the release.", "removed",
                        [](const std::string& choice) { return choice != "took"; }},
        // "selected" may be a past or a participle: "chose" and "chosen" differ.
        ReplacementRule{"no guess between a past and a participle",
                        "How are the default compilers selected?", "selected?",
                        [](const std::string& choice) { return choice != "chose?"; }},
        // "papers" is the plural of "paper" as much as a word of its own.
        ReplacementRule{"no plural lemma for a singular noun",
                        "The latest update of this document is here.", "document",
                        [](const std::string& choice) { return choice != "papers"; }},
        // "zero-length" modifies "file", which is no verb ("to register").
        ReplacementRule{"a hyphenated word before a noun",
                        "You could delete the zero-length file that was created.", "file",
                        [](const std::string& choice) { return choice != "register"; }},
        // "take" means too many things to stand for "remove".
        ReplacementRule{"no word of very many senses", "Then remove the old files.", "remove",
                        [](const std::string& choice) { return choice != "take"; }},
        // "older" is the comparative of "old" as much as a word of its own.
        ReplacementRule{"no comparative lemma for a plain adjective", "Remove the old files first.",
                        "old", [](const std::string& choice) { return choice != "older"; }},
        // "the file" makes "file" a noun of the text, whatever the old counts of "to file".
        ReplacementRule{"a word the text writes after a determiner is its noun",
                        "Read the file. Keep the source, and configuration files.", "files.",
                        [](const std::string& choice) { return choice != "registers."; }},
        // "twenty-four hours" is plural already: it takes no second plural ending, and
        // stands for no singular.
        ReplacementRule{"a plural phrase is not made plural again",
                        "It reaches testing after ten days.", "days.",
                        [](const std::string& choice) { return choice != "twenty-four hourses."; }},
        ReplacementRule{"a plural phrase stands for no singular", "It took a day.", "day.",
                        [](const std::string& choice) { return choice != "twenty-four hours."; }},
        // "discourse" is a common noun, but the annotated texts never use it as a verb.
        ReplacementRule{"a replacement common in the word's class",
                        "We discuss the plan before the release.", "discuss",
                        [](const std::string& choice) { return choice != "discourse"; }},
        // "software" has no plural.
        ReplacementRule{"no plural for a noun WordNet never writes in the plural",
                        "Install the packages of the program on your computer, then run the "
                        "software and read the documentation of the programs.",
                        "packages",
                        [](const std::string& choice) { return choice != "softwares"; }}),
    RuleName<ReplacementRule>);

// A noun that a text of some length keeps coming back to is its subject and stays, where a
// noun it names once can change.
TEST(TextReplacements, ANounATextIsAboutStays) {
    PF_REQUIRE_WORDNET();
    const std::string text =
        "The package holds a program that reads large files quickly. Before you install the "
        "package, read the short guide that comes with it and check that your computer has "
        "enough memory. When the package is installed, a new menu entry appears and the "
        "program starts at once. Old versions of the package are removed, but your settings "
        "stay where they were, so nothing you wrote is lost. If something goes wrong, the "
        "program writes a message that names the file it could not read. Most users never see "
        "such a message, because the program checks every file before it opens it. The guide "
        "also explains how to change the colours of the window, how to choose another "
        "language, and how to send a question to the people who wrote the program. Those "
        "people answer within a day or two, and they are glad to hear what you would like the "
        "next version to do.";
    const TextReplacements replacements(InstalledDictionary(), text, {}, false);
    std::size_t packages = 0;
    bool guideReplaceable = false;
    for (std::size_t i = 0; i < replacements.Tokens().size(); ++i) {
        const std::string_view word = replacements.Tokens()[i].Core(text);
        if (word == "package") {
            ++packages;
            EXPECT_TRUE(replacements.At(i).empty()) << "package -> " << replacements.At(i)[0].text;
        }
        if (word == "colours" || word == "memory" || word == "question") {
            guideReplaceable = guideReplaceable || !replacements.At(i).empty();
        }
    }
    EXPECT_EQ(packages, 4u);
    EXPECT_TRUE(guideReplaceable) << "a noun named once can change";
}

// An adjective a text keeps using is a term of its subject too ("unstable", the name of a
// distribution, in a text on distributions).
TEST(TextReplacements, AnAdjectiveATextIsAboutStays) {
    PF_REQUIRE_WORDNET();
    std::string text;
    for (int paragraph = 0; paragraph < 4; ++paragraph) {
        text +=
            "Packages uploaded for unstable reach testing after ten days, when they build "
            "on every architecture. ";
        text +=
            "You should think of testing and unstable as two sides of the same coin, and "
            "choose the one that suits the work you do on your computer. ";
    }
    const TextReplacements replacements(InstalledDictionary(), text, {}, false);
    for (std::size_t i = 0; i < replacements.Tokens().size(); ++i) {
        if (replacements.Tokens()[i].Core(text) == "unstable") {
            EXPECT_TRUE(replacements.At(i).empty()) << "unstable -> " << replacements.At(i)[0].text;
        }
    }
}

// A noun takes the sense the text around it speaks of: the same word, two subjects.
TEST(TextReplacements, ANounTakesTheSenseOfTheTextAroundIt) {
    PF_REQUIRE_WORDNET();
    const std::vector<std::string> software =
        Read(
            "The program comes as one package. Install the software, then run the program on "
            "your computer and read its documentation.")
            .Of("package.");
    const std::vector<std::string> post =
        Read(
            "The postman brought a package. It was wrapped in brown paper and tied with "
            "string, and we opened it at the door.")
            .Of("package.");
    ASSERT_FALSE(software.empty());
    ASSERT_FALSE(post.empty());
    EXPECT_EQ(software.front(), "software.");
    for (const std::string& choice : software) {
        EXPECT_NE(choice, "parcel.");
    }
    EXPECT_NE(std::find(post.begin(), post.end(), "parcel."), post.end());
}

TEST(TextReplacements, NeverOffersTheWordItself) {
    PF_REQUIRE_WORDNET();
    const Reading reading = Read(
        "The quick brown fox jumps over the lazy dog. Large companies build new offices and "
        "hire skilled workers every year, while small shops close quietly.");
    std::size_t replaceable = 0;
    for (std::size_t i = 0; i < reading.words.size(); ++i) {
        // Adds 1 for a word that has choices and 0 for one that has none.
        replaceable += !reading.choices[i].empty();
        for (const std::string& choice : reading.choices[i]) {
            // Case is ignored because "large" offered for "Large" would still be the same word.
            EXPECT_FALSE(EqualsIgnoringAsciiCase(choice, reading.words[i])) << reading.words[i];
        }
    }
    // Without this the test would pass when nothing is offered at all.
    EXPECT_GE(replaceable, 5u);
}

// The predicate matches only "houses." with its full stop, so the word is expected to reach it
// with the punctuation attached.
TEST(TextReplacements, AKeywordToIgnoreStays) {
    PF_REQUIRE_WORDNET();
    const Reading reading =
        Read("We build large houses.", [](std::string_view word) { return word == "houses."; });
    EXPECT_TRUE(reading.Of("houses.").empty());
    EXPECT_FALSE(reading.Of("large").empty());
}

// A replacement keeps the word's form, its punctuation and, with KeepCase, its capitals.
TEST(TextReplacements, KeepsTheFormThePunctuationAndTheCapitals) {
    PF_REQUIRE_WORDNET();
    const Reading reading =
        Read("Large dogs ran across the fields, barking loudly at large cats.", {}, true);
    ASSERT_FALSE(reading.Of("fields,").empty());
    for (const std::string& choice : reading.Of("fields,")) {
        // The s shows that the plural is kept, the comma that the punctuation is put back after
        // the new word.
        EXPECT_TRUE(choice.ends_with("s,")) << choice;
    }
    ASSERT_FALSE(reading.Of("Large").empty());
    for (const std::string& choice : reading.Of("Large")) {
        EXPECT_TRUE(choice[0] >= 'A' && choice[0] <= 'Z') << choice;
    }
    for (const std::string& choice : reading.Of("ran")) {
        EXPECT_NE(choice, "run") << "the past tense is kept";
    }
}

// "set" after "is" is the participle, whose form the replacement takes ("fixed", not "fix").
TEST(TextReplacements, ABaseFormThatIsTheParticipleGivesAParticiple) {
    PF_REQUIRE_WORDNET();
    const Reading reading = Read("The value is set by the program.");
    ASSERT_FALSE(reading.Of("set").empty());
    // Regular participles end in "ed", irregular ones often in "t" or "n"; a base form such as
    // "fix" has none of these endings and fails.
    for (const std::string& choice : reading.Of("set")) {
        EXPECT_TRUE(choice.ends_with("ed") || choice.ends_with("t") || choice.ends_with("n"))
            << choice;
    }
}

// The second sentence writes "large" in lower case, which keeps the "Large" at the start clear of
// the rule for names never written so. Its choices must then begin in lower case, although the
// word opens a sentence.
TEST(TextReplacements, WithoutKeepCaseAReplacementIsWrittenAsListed) {
    PF_REQUIRE_WORDNET();
    const Reading reading = Read("Large dogs bark. They like large yards.", {}, false);
    ASSERT_FALSE(reading.Of("Large").empty());
    for (const std::string& choice : reading.Of("Large")) {
        EXPECT_TRUE(choice[0] >= 'a' && choice[0] <= 'z') << choice;
    }
}

// The tokens are "a", "large" and "house": the two characters of the line break part the words and
// make no empty token between them.
TEST(TextReplacements, WordsJoinedByALineBreakAreTwoWords) {
    PF_REQUIRE_WORDNET();
    const TextReplacements text(InstalledDictionary(), "a large\r\nhouse", {}, false);
    ASSERT_EQ(text.Tokens().size(), 3u);
}

struct ArticleCase {
    const char* article;
    const char* word;
    const char* expected;
};

class ArticleAgreement : public testing::TestWithParam<ArticleCase> {};

// The sound decides, not the letter: "user" takes "a" and "hour" takes "an". An opening quote is
// passed over, and the article's capitals are kept, so "A" becomes "An" before "enormous" and "AN"
// becomes "A" before "HOUSE". A word that is no indefinite article, like "the", comes back
// unchanged.
TEST_P(ArticleAgreement, FollowsTheSoundOfTheNewWord) {
    EXPECT_EQ(AgreeingArticle(GetParam().article, GetParam().word), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ArticleAgreement,
    testing::Values(ArticleCase{"a", "apple", "an"}, ArticleCase{"an", "pear", "a"},
                    ArticleCase{"A", "enormous", "An"}, ArticleCase{"an", "user", "a"},
                    ArticleCase{"a", "hour", "an"}, ArticleCase{"a", "\"odd\"", "an"},
                    ArticleCase{"AN", "HOUSE", "A"}, ArticleCase{"the", "apple", "the"},
                    // Words with no ASCII letter or digit, short ones at the end of the text.
                    ArticleCase{"A", "\xC3\xBC", "A"},
                    ArticleCase{"A", "\xD1\x88\xD1\x83\xD0\xBC", "A"},
                    ArticleCase{"A", "\xE2\x80\x94\xE2\x80\x94", "A"}, ArticleCase{"A", "", "A"},
                    ArticleCase{"A", "!", "A"}));

}  // namespace
}  // namespace pf::test
