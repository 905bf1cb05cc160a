// The replacements a caller offers for a text's words, judged by the model in their
// sentences: where the sentences end, one judgement a sentence whatever asks and from how
// many threads, and a text in Windows-1252 read by the model as the characters it holds.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ModelTestSupport.h"
#include "lexicon/JudgedChoices.h"

namespace pf::test {
namespace {

std::vector<std::string> Sentences(std::string_view text) {
    std::vector<std::string> sentences;
    for (const SentenceSpan& span : SplitSentences(text)) {
        sentences.emplace_back(text.substr(span.start, span.end - span.start));
    }
    return sentences;
}

TEST(SplitSentences, EndsAtAStopFollowedByABlankOrAtALineBreak) {
    struct Case {
        const char* text;
        std::vector<std::string> sentences;
    };
    const Case cases[] = {
        {"Er kam. Sie ging! Wer blieb?", {"Er kam.", "Sie ging!", "Wer blieb?"}},
        // An abbreviation or an ordinal goes on; so do a number and a stop inside a word.
        {"Das ist z. B. gut. Am 3. Mai kam er.", {"Das ist z. B. gut.", "Am 3. Mai kam er."}},
        {"Version 3.5 kam, z.B. hier. Dann nicht.", {"Version 3.5 kam, z.B. hier.", "Dann nicht."}},
        // Closing quotes and brackets stay with their sentence.
        {"Er sagte \"ja.\" Dann (kurz.) ging er. \xE2\x80\x9EGut.\xE2\x80\x9C Ende.",
         {"Er sagte \"ja.\"", "Dann (kurz.) ging er.", "\xE2\x80\x9EGut.\xE2\x80\x9C", "Ende."}},
        // A line break ends a sentence, however it is written; blank lines hold none.
        {"Titel\r\n\r\n  Erster Satz\r\nZweiter  \n", {"Titel", "Erster Satz", "Zweiter"}},
        {"   \r\n ", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sentences(c.text), c.sentences) << c.text;
    }
}

// The words of a text as the list reads them, views into it.
std::vector<std::string_view> WordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            words.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return words;
}

TEST(JudgedChoices, EachSentenceIsJudgedOnceWhicheverThreadAsksFirst) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    const ContextJudge judge(model);
    const std::string text =
        "The old farmer sold his big house. The storm was big and the night was cold.";
    const auto words = WordsOf(text);
    std::atomic<int> asked{0};
    const JudgedChoices choices(judge, text, TextEncoding::Utf8, words, [&](std::string_view word) {
        ++asked;
        WordCandidates offered;
        if (word == "big") {
            offered.lettersEnd = 3;
            offered.letters = {"large", "great", "boastful"};
        } else if (word == "house.") {
            offered.lettersEnd = 5;
            offered.letters = {"home", "household"};
        }
        return offered;
    });
    EXPECT_EQ(choices.SentenceCount(), 2u);
    std::vector<std::thread> threads;
    std::vector<std::vector<std::string>> seen(4);
    for (std::size_t t = 0; t < seen.size(); ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = 0; i < words.size(); ++i) {
                for (const Replacement& r : choices.At((i + t) % words.size())) {
                    seen[t].push_back(r.text);
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(asked.load(), static_cast<int>(words.size()));  // each word once: one pass each
    for (const auto& s : seen) {
        EXPECT_EQ(s.size(), seen[0].size());
    }
    // A replacement keeps what the word has beyond the letters replaced: "house." its stop.
    const auto house = choices.At(6);
    ASSERT_FALSE(house.empty());
    for (const Replacement& r : house) {
        EXPECT_TRUE(r.text == "home." || r.text == "household.") << r.text;
    }
    // A boastful house or storm fits neither sentence.
    for (const Replacement& r : choices.At(5)) {
        EXPECT_NE(r.text, "boastful");
    }
    double total = 0;
    for (const Replacement& r : choices.At(10)) {
        EXPECT_NE(r.text, "boastful");
        total += r.weight;
    }
    EXPECT_NEAR(total, 1.0, 1e-9);
}

TEST(JudgedChoices, AStopDuringTheReadingLeavesTheSentenceToBeReadAgain) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    const ContextJudge judge(model);
    const std::string text = "The old farmer sold his big house.";
    const auto words = WordsOf(text);
    const JudgedChoices choices(judge, text, TextEncoding::Utf8, words, [](std::string_view word) {
        WordCandidates offered;
        if (word == "big") {
            offered.lettersEnd = 3;
            offered.letters = {"large", "great"};
        }
        return offered;
    });
    const std::atomic<bool> stopNow{true};
    const std::atomic<bool> going{false};
    EXPECT_THROW(choices.At(5, &stopNow), JudgeStopped);
    EXPECT_FALSE(choices.At(5, &going).empty());
}

TEST(JudgedChoices, AWindows1252TextIsJudgedAsItsCharactersAndWrittenInItsOwnBytes) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    const ContextJudge judge(model);
    // The same sentence in Windows-1252 and in UTF-8: "café" and "crêpe" a byte each in the
    // one, two in the other. The model reads the same characters, so it judges them alike.
    const auto judged = [&](const std::string& text, TextEncoding encoding, const std::string& e) {
        const auto words = WordsOf(text);
        const JudgedChoices choices(judge, text, encoding, words, [e](std::string_view word) {
            WordCandidates offered;
            offered.lettersEnd = word.size();
            if (word == "big") {
                offered.letters = {"main", "large", "cr" + e + "pe"};
            }
            return offered;
        });
        return std::vector<Replacement>(choices.At(7).begin(), choices.At(7).end());
    };
    const auto in1252 =
        judged("We met at the caf\xE9 near the big station.", TextEncoding::Windows1252, "\xEA");
    const auto inUtf8 =
        judged("We met at the caf\xC3\xA9 near the big station.", TextEncoding::Utf8, "\xC3\xAA");
    ASSERT_FALSE(in1252.empty());
    ASSERT_EQ(in1252.size(), inUtf8.size());
    for (std::size_t i = 0; i < in1252.size(); ++i) {
        EXPECT_NEAR(in1252[i].weight, inUtf8[i].weight, 1e-6) << in1252[i].text;
        EXPECT_EQ(in1252[i].text == "cr\xEApe", inUtf8[i].text == "cr\xC3\xAApe");
    }
}

}  // namespace
}  // namespace pf::test
