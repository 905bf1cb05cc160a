#include "wordlists/SynonymGroups.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

#include "common/CaseFolding.h"
#include "common/FileError.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "support/TempDir.h"
#include "wordlists/MemberIndex.h"

namespace pf {
namespace {

// The lookup exactly as the text of the rule puts it: a linear scan with the framed substring
// test on look-up keys. The index must agree with it for every word.
std::optional<std::size_t> ReferenceFindGroup(const std::vector<std::string>& lines,
                                              const std::string& w) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string framed = "/" + LowerAscii(lines[i]) + "/";
        if (framed.find("/" + LowerAscii(w) + "/") != std::string::npos) {
            return i;
        }
    }
    return std::nullopt;
}

// Draws until every member of the group has turned up (or a limit is hit).
std::set<std::string> DrawMany(const SynonymGroups& groups, const std::string& w) {
    FixedRandom random(42);
    std::set<std::string> seen;
    for (int i = 0; i < 400; ++i) {
        const auto pick = groups.PickSynonym(w, random);
        if (!pick) {
            ADD_FAILURE() << "no synonym for '" << w << "'";
            break;
        }
        seen.insert(*pick);
    }
    return seen;
}

TEST(SynonymGroupsTest, FindsTheFirstMatchingLineLikeTheFramedSubstringTest) {
    const std::vector<std::string> lines = {
        "Big/Large",
        "fast/quick",
        "",
        "slow/sluggish/",
        "a//b",
        "/lead",
        "big/huge",
        "x/y/z",
        "new york/nyc",
        "bigger/arg",
        "caf\xC3\x89/cafe",
        "quick/rapid",
        "a/b/c/d",
        "/",
        "p/q//",
    };
    const SynonymGroups groups{std::vector<std::string>(lines)};
    ASSERT_EQ(groups.size(), lines.size());
    const std::vector<std::string> words = {
        "big",         "large", "huge",    "arg",  "quick",    "rapid", "",          "slow",
        "sluggish",    "a",     "b",       "lead", "new york", "nyc",   "x/y",       "y/z",
        "x/y/z",       "a/b",   "b/c/d",   "/",    "//",       "big/",  "sluggish/", "caf\xC3\x89",
        "caf\xC3\xA9", "cafe",  "missing", "x/",   "/y",       "q/",    "a/b/c/d/e",
    };
    for (const auto& w : words) {
        EXPECT_EQ(groups.FindGroup(w), ReferenceFindGroup(lines, w)) << "word '" << w << "'";
    }
}

TEST(SynonymGroupsTest, IndexAgreesWithTheScanOnAGeneratedList) {
    // Many overlapping groups drawn from a small vocabulary, so that most words occur in
    // several lines and the first-line rule is exercised hard.
    FixedRandom random(7);
    const std::vector<std::string> vocabulary = {"a", "B", "c", "dd", "Ee", "f f", "", "g"};
    std::vector<std::string> lines;
    for (int i = 0; i < 500; ++i) {
        std::string line;
        const auto pieces = 1 + random.Below(4);
        for (std::uint64_t p = 0; p < pieces; ++p) {
            if (p > 0)
                line += '/';
            line += vocabulary[random.Below(vocabulary.size())];
        }
        lines.push_back(line);
    }
    const SynonymGroups groups{std::vector<std::string>(lines)};
    for (const std::string w : {"a", "b", "c", "dd", "ee", "f f", "", "g", "a/b", "dd/", "zz"}) {
        EXPECT_EQ(groups.FindGroup(w), ReferenceFindGroup(lines, w)) << "word '" << w << "'";
    }
}

TEST(SynonymGroupsTest, WordsWithSlashesGiveTheRulesAnswerThroughTheIndex) {
    // Addresses and "and/or" as real text has them, against lines that hold their pieces in
    // and out of order, with empty members, doubled slashes and capitals around them.
    const std::vector<std::string> lines = {
        "or/and",
        "either/and/either/or",
        "Http:",
        "http:/www.example.org",
        "http://www.example.org/a",
        "HTTP://WWW.EXAMPLE.ORG/A/B/c",
        "and/or/nor",
        "x/and/or",
        "//",
        "a///b",
        "dup/dup/and",
        "www.example.org/a/b",
        "\xC3\x89t\xC3\xA9/\xC3\xA9T\xC3\xA9/summer",
    };
    const auto bytes = [&] {
        std::string all;
        for (const auto& line : lines) {
            all += line + "\r\n";
        }
        return all;
    }();
    const SynonymGroups fromLines{std::vector<std::string>(lines)};
    const SynonymGroups fromBytes = SynonymGroups::FromBytes(bytes);
    const std::vector<std::string> words = {
        "and/or",
        "or/and",
        "and/or/nor",
        "or/nor",
        "x/and",
        "http:",
        "http:/",
        "http://www.example.org/a/b",
        "http://www.example.org",
        "/www.example.org/a",
        "www.example.org/a/b/c",
        "a/b/c",
        "a/b",
        "a//b",
        "a///b",
        "/",
        "//",
        "///",
        "////",
        "/and",
        "and/",
        "dup/dup",
        "dup/and",
        "dup/dup/and/",
        "either/or",
        "missing/and",
        "and//or",
        "http:/www.example.org/a",
        "\xC3\xA9t\xC3\xA9/\xC3\x89T\xC3\x89",
        "\xC3\xA9t\xC3\xA9/summer",
    };
    for (const auto& w : words) {
        const auto expected = ReferenceFindGroup(lines, w);
        EXPECT_EQ(fromLines.FindGroup(w), expected) << "word '" << w << "'";
        EXPECT_EQ(fromBytes.FindGroup(w), expected) << "word '" << w << "' (loaded from bytes)";
    }
}

TEST(SynonymGroupsTest, IndexAgreesWithTheScanForEveryShortWordOfSlashesAndLetters) {
    // Lists and words over "a", "b" and "/" only, so that empty members, leading, trailing and
    // doubled slashes turn up everywhere; every word of up to five characters is looked up.
    std::vector<std::string> words = {""};
    for (std::size_t begin = 0, length = 1; length <= 5; ++length) {
        const std::size_t end = words.size();
        for (std::size_t i = begin; i < end; ++i) {
            for (const char c : {'a', 'b', '/'}) {
                words.push_back(words[i] + c);
            }
        }
        begin = end;
    }
    FixedRandom random(11);
    for (int list = 0; list < 20; ++list) {
        std::vector<std::string> lines;
        for (int i = 0; i < 40; ++i) {
            std::string line;
            const auto length = random.Below(7);
            for (std::uint64_t c = 0; c < length; ++c) {
                line += "aAb//"[random.Below(5)];
            }
            lines.push_back(line);
        }
        const SynonymGroups groups{std::vector<std::string>(lines)};
        for (const auto& w : words) {
            ASSERT_EQ(groups.FindGroup(w), ReferenceFindGroup(lines, w))
                << "list " << list << ", word '" << w << "'";
        }
    }
}

// A list of `lines` groups over a vocabulary, as a file's bytes: most words in several
// groups, capitals, letters beyond ASCII, empty members, doubled slashes, and every kind of
// line break, so that the pieces a large list is read in start and end everywhere.
std::string GeneratedListBytes(std::size_t lines, const std::vector<std::string>& vocabulary) {
    FixedRandom random(5);
    const char* breaks[] = {"\n", "\r\n", "\r"};
    std::string bytes;
    for (std::size_t i = 0; i < lines; ++i) {
        const auto members = random.Below(7);
        for (std::uint64_t m = 0; m < members; ++m) {
            if (m > 0) {
                bytes += random.Below(20) == 0 ? "//" : "/";
            }
            bytes += vocabulary[random.Below(vocabulary.size())];
        }
        bytes += breaks[random.Below(3)];
    }
    return bytes;
}

std::vector<std::string> GeneratedVocabulary(std::size_t words) {
    std::vector<std::string> vocabulary;
    for (std::size_t i = 0; i < words; ++i) {
        vocabulary.push_back((i % 3 == 0 ? "W" : "w") + std::to_string(i));
    }
    vocabulary.push_back("\xC3\x89t\xC3\xA9");
    vocabulary.push_back("\xC3\xA9T\xC3\xA9");
    vocabulary.push_back("");
    return vocabulary;
}

// Every answer of `groups` is that of `expected`: the group of every word, and every group.
void ExpectSameAnswers(const SynonymGroups& groups, const SynonymGroups& expected,
                       const std::vector<std::string>& words, const std::string& what) {
    ASSERT_EQ(groups.size(), expected.size()) << what;
    ASSERT_EQ(groups.Encoding(), expected.Encoding()) << what;
    for (const auto& w : words) {
        ASSERT_EQ(groups.FindGroup(w), expected.FindGroup(w)) << what << ", word '" << w << "'";
    }
    for (std::size_t line = 0; line < expected.size(); line += 7) {
        ASSERT_EQ(groups.Members(line), expected.Members(line)) << what << ", line " << line;
    }
}

TEST(SynonymGroupsTest, AListReadOnSeveralThreadsGivesTheAnswersOfOne) {
    // Large enough for the index to be filled in shards by two and by four threads.
    const std::vector<std::string> vocabulary = GeneratedVocabulary(30000);
    const std::string utf8 = GeneratedListBytes(40000, vocabulary);
    std::vector<std::string> words = vocabulary;
    for (const char* w : {"w1/w2", "w3//w4", "/", "//", "w5/", "/w6", "missing", "caf\xE9"}) {
        words.emplace_back(w);
    }
    // The same list with one Windows-1252 letter at its very end: the whole list is read in
    // that code page, its first parts too.
    for (const std::string& bytes : {utf8, utf8 + "caf\xE9/x\n"}) {
        const SynonymGroups one = SynonymGroups::FromBytes(bytes, 1);
        if (bytes == utf8) {
            // The one-thread reading against the rule itself, for a sample of the words.
            const std::vector<std::string> lines = SplitLines(bytes);
            for (std::size_t i = 0; i < words.size(); i += 997) {
                ASSERT_EQ(one.FindGroup(words[i]), ReferenceFindGroup(lines, words[i])) << words[i];
            }
        } else {
            ASSERT_EQ(one.Encoding(), TextEncoding::Windows1252);
        }
        for (const std::size_t threads : {2u, 3u, 4u, 8u}) {
            ExpectSameAnswers(SynonymGroups::FromBytes(bytes, threads), one, words,
                              std::to_string(threads) + " threads");
        }
    }
}

TEST(SynonymGroupsTest, MembersThatCrowdOneShardAreStillAllIndexed) {
    // Members whose hashes all pick the first half of the table: filled by two threads, the
    // first one's shard runs out of room, and the table is filled again as one.
    std::vector<std::string> crowding;
    for (std::size_t i = 0; crowding.size() < 50000; ++i) {
        const std::string word = "c" + std::to_string(i);
        if ((MemberIndex::HashOf(word) & 0x10000u) == 0) {
            crowding.push_back(word);
        }
    }
    std::string bytes;
    for (std::size_t i = 0; i < crowding.size(); i += 2) {
        bytes += crowding[i] + "/" + crowding[i + 1] + "\n";
    }
    const SynonymGroups one = SynonymGroups::FromBytes(bytes, 1);
    const SynonymGroups two = SynonymGroups::FromBytes(bytes, 2);
    ExpectSameAnswers(two, one, crowding, "crowded");
    EXPECT_EQ(two.FindGroup(crowding.back()), std::optional<std::size_t>(crowding.size() / 2 - 1));
}

// A thread remembers its last look-ups; each list, a list moved from and a list made in the
// same place after another was destroyed still gives its own answers.
TEST(SynonymGroupsTest, RememberedLookUpsAreEachListsOwn) {
    for (int round = 0; round < 3; ++round) {
        const SynonymGroups first({"x/one", "big/large"});
        const SynonymGroups second({"big/huge"});
        EXPECT_EQ(first.FindGroup("big"), std::optional<std::size_t>(1));
        EXPECT_EQ(second.FindGroup("big"), std::optional<std::size_t>(0));
        EXPECT_EQ(first.FindGroup("big"), std::optional<std::size_t>(1));
        EXPECT_FALSE(second.FindGroup("large").has_value());
        EXPECT_EQ(first.FindGroup("large"), std::optional<std::size_t>(1));
    }
    SynonymGroups moved({"small/little"});
    EXPECT_EQ(moved.FindGroup("small"), std::optional<std::size_t>(0));
    const SynonymGroups taken(std::move(moved));
    EXPECT_EQ(taken.FindGroup("small"), std::optional<std::size_t>(0));
    moved = SynonymGroups({"tiny/small"});
    EXPECT_EQ(moved.FindGroup("tiny"), std::optional<std::size_t>(0));
    EXPECT_EQ(taken.FindGroup("small"), std::optional<std::size_t>(0));
    EXPECT_FALSE(taken.FindGroup("tiny").has_value());
    // A word longer than what is remembered is looked up each time.
    const std::string longWord(40, 'w');
    const SynonymGroups withLong({longWord + "/x"});
    EXPECT_EQ(withLong.FindGroup(longWord), std::optional<std::size_t>(0));
    EXPECT_EQ(withLong.FindGroup(longWord), std::optional<std::size_t>(0));
}

TEST(SynonymGroupsTest, DrawsLowerCasedMembersOfTheFirstGroupOnly) {
    const SynonymGroups groups(std::vector<std::string>{"Big/Large", "big/huge/enormous"});
    EXPECT_EQ(DrawMany(groups, "big"), (std::set<std::string>{"big", "large"}));
    EXPECT_EQ(DrawMany(groups, "huge"), (std::set<std::string>{"big", "huge", "enormous"}));
}

TEST(SynonymGroupsTest, EmptyPiecesAreMembersButATrailingSlashAddsNone) {
    const SynonymGroups groups(std::vector<std::string>{"slow/sluggish/", "a//b", "/lead"});
    EXPECT_EQ(groups.Members(0), (std::vector<std::string>{"slow", "sluggish"}));
    EXPECT_EQ(DrawMany(groups, "slow"), (std::set<std::string>{"slow", "sluggish"}));
    EXPECT_EQ(DrawMany(groups, "a"), (std::set<std::string>{"a", "", "b"}));
    EXPECT_EQ(DrawMany(groups, "lead"), (std::set<std::string>{"", "lead"}));
    // The trailing slash lets the first line match the empty word.
    EXPECT_EQ(groups.FindGroup(""), std::optional<std::size_t>(0));
}

TEST(SynonymGroupsTest, AnEmptyLineMatchesOnlyTheEmptyWordAndGivesNoSynonym) {
    const SynonymGroups groups(std::vector<std::string>{"", "big/large", "x//y"});
    FixedRandom random(1);
    EXPECT_EQ(groups.FindGroup(""), std::optional<std::size_t>(0));
    EXPECT_EQ(groups.PickSynonym("", random), std::nullopt);
    ASSERT_TRUE(groups.PickSynonym("big", random).has_value());
    EXPECT_EQ(groups.PickSynonym("nothing", random), std::nullopt);
}

TEST(SynonymGroupsTest, ACapitalBeyondAsciiMatchesOnlyItselfAndStaysInTheMembersDrawn) {
    const SynonymGroups groups(
        std::vector<std::string>{"\xC3\x89t\xC3\xA9/Summer", "\xC3\x89lan/flair"});
    FixedRandom random(3);
    EXPECT_TRUE(groups.PickSynonym("\xC3\x89t\xC3\xA9", random).has_value());
    EXPECT_FALSE(groups.PickSynonym("\xC3\xA9t\xC3\xA9", random).has_value());
    EXPECT_FALSE(groups.PickSynonym("\xC3\x89T\xC3\x89", random).has_value());
    EXPECT_FALSE(groups.PickSynonym("\xC3\xA9lan", random).has_value());  // "Élan" is not "élan"
    EXPECT_TRUE(groups.PickSynonym("flair", random).has_value());
    EXPECT_EQ(DrawMany(groups, "summer"), (std::set<std::string>{"\xC3\x89t\xC3\xA9", "summer"}));
}

TEST(SynonymGroupsTest, DrawIsUniformOverMembers) {
    const SynonymGroups groups(std::vector<std::string>{"a/b/c/d"});
    FixedRandom random(99);
    std::map<std::string, int> counts;
    for (int i = 0; i < 40000; ++i) {
        ++counts[*groups.PickSynonym("c", random)];
    }
    ASSERT_EQ(counts.size(), 4u);
    for (const auto& [member, n] : counts) {
        EXPECT_NEAR(n, 10000, 600) << member;
    }
}

// Answers every draw with one chosen number, and remembers how many members it was asked to
// draw among.
class ChosenNumber : public RandomSource {
public:
    explicit ChosenNumber(std::uint64_t number) : number_(number) {}
    std::uint64_t Below(std::uint64_t count) override {
        asked = count;
        return number_;
    }
    void ReseedFromClock() override {}
    std::uint64_t asked = 0;

private:
    std::uint64_t number_;
};

// The draw as the rule words it, walking the lower-cased line: count the members, then step
// over `number` slashes to the one drawn.
std::string ReferenceWalk(std::string_view l, std::size_t number) {
    std::size_t begin = 0;
    for (; number > 0; --number) {
        begin = l.find('/', begin) + 1;
    }
    const std::size_t end = l.find('/', begin);
    return std::string(
        l.substr(begin, end == std::string_view::npos ? l.size() - begin : end - begin));
}

// One group of 50,000 members, capitals and empty members among them; with `trailingSlash`
// the line ends with "/", which adds no member.
std::string HugeGroup(bool trailingSlash) {
    std::string line;
    for (int i = 0; i < 50000; ++i) {
        if (i > 0) {
            line += '/';
        }
        if (i % 9973 != 5) {
            line += (i % 3 == 0 ? "W" : "w") + std::to_string(i);
        }
    }
    return trailingSlash ? line + "/" : line;
}

TEST(SynonymGroupsTest, ADrawFromAHugeGroupGivesTheWalksMemberForEveryNumber) {
    for (const bool trailingSlash : {false, true}) {
        const std::string line = HugeGroup(trailingSlash);
        const std::string lowered = LookupKey(line, TextEncoding::Utf8);
        const std::vector<std::string> members = SplitByChar('/', lowered);
        ASSERT_EQ(members.size(), 50000u);
        const SynonymGroups groups(std::vector<std::string>{"a/b", line, "w1/other"});
        for (std::size_t number = 0; number < members.size(); ++number) {
            ChosenNumber random(number);
            ASSERT_EQ(groups.PickSynonym("w1", random), members[number]) << number;
            ASSERT_EQ(random.asked, members.size());
        }
        for (std::size_t number = 0; number < members.size(); number += 997) {
            ChosenNumber random(number);
            EXPECT_EQ(groups.PickSynonym("w49999", random), ReferenceWalk(lowered, number))
                << number;
        }
    }
}

TEST(SynonymGroupsTest, AHugeGroupDrawnForAnArticleInTheOtherEncodingKeepsOnlyWhatItCanHold) {
    // A UTF-8 list for a Windows-1252 article: Greek letters are left out of the draw, accented
    // Latin ones are turned into the article's code page.
    std::string line;
    std::vector<std::string> held;
    for (int i = 0; i < 50000; ++i) {
        const std::string number = std::to_string(i);
        const std::string member = i % 3 == 0   ? "w" + number
                                   : i % 3 == 1 ? "\xC3\xA9" + number
                                                : "\xCE\xB1" + number;
        line += (i > 0 ? "/" : "") + member;
        if (i % 3 == 0) {
            held.push_back(member);
        } else if (i % 3 == 1) {
            held.push_back("\xE9" + number);
        }
    }
    const SynonymGroups groups(std::vector<std::string>{line});
    ASSERT_EQ(groups.Encoding(), TextEncoding::Utf8);
    for (std::size_t number = 0; number < held.size(); ++number) {
        ChosenNumber random(number);
        ASSERT_EQ(groups.PickSynonym("w0", TextEncoding::Windows1252, random), held[number])
            << number;
        ASSERT_EQ(random.asked, held.size());
    }
    // The same list for a UTF-8 article draws among every member.
    ChosenNumber random(2);
    EXPECT_EQ(groups.PickSynonym("w0", random),
              "\xCE\xB1"
              "2");
    EXPECT_EQ(random.asked, 50000u);
}

TEST(SynonymGroupsTest, ThreadsDrawingFromALineForTheFirstTimeTogetherGetTheSameMembers) {
    const std::string line = HugeGroup(false);
    const std::vector<std::string> members = SplitByChar('/', LookupKey(line, TextEncoding::Utf8));
    const SynonymGroups groups(std::vector<std::string>{line});
    std::vector<std::size_t> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t number = t; number < members.size(); number += 61) {
                ChosenNumber random(number);
                mismatches[t] += groups.PickSynonym("w3", random) != members[number] ? 1 : 0;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<std::size_t>(mismatches.size(), 0));
}

TEST(SynonymGroupsTest, FileIsReadByTheTextFileRules) {
    test::TempDir dir;
    // Lone CR, lone LF, CR LF, and a NUL that ends the text.
    const std::string bytes("one/two\rthree/four\nfive/six\r\nseven/eight\0nine/ten", 46);
    const auto file = dir.Write("nul.syn", bytes);
    const auto groups = SynonymGroups::FromFile(file);
    EXPECT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups.FindGroup("eight"), std::optional<std::size_t>(3));
    EXPECT_EQ(groups.FindGroup("nine"), std::nullopt);

    const auto endsWithBreak = SynonymGroups::FromBytes("a/b\r\n");
    EXPECT_EQ(endsWithBreak.size(), 1u);
    EXPECT_EQ(endsWithBreak.FindGroup(""), std::nullopt);
    EXPECT_EQ(SynonymGroups::FromBytes("a/b\r\nc/d").size(), 2u);
}

TEST(SynonymGroupsTest, HugeLineIsIndexedWhole) {
    std::string line;
    for (int i = 0; i < 200000; ++i) {
        line += "w" + std::to_string(i) + "/";
    }
    line += "Last";
    const auto groups = SynonymGroups::FromBytes("a/b\n" + line + "\nw7/other\n");
    EXPECT_EQ(groups.FindGroup("w0"), std::optional<std::size_t>(1));
    EXPECT_EQ(groups.FindGroup("w7"), std::optional<std::size_t>(1));
    EXPECT_EQ(groups.FindGroup("last"), std::optional<std::size_t>(1));
    EXPECT_EQ(groups.FindGroup("other"), std::optional<std::size_t>(2));
    EXPECT_EQ(groups.Members(1).size(), 200001u);
}

TEST(SynonymGroupsTest, UnreadableFileThrowsFileErrorNamingIt) {
    test::TempDir dir;
    const auto missing = dir / "absent.syn";
    try {
        SynonymGroups::FromFile(missing);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("absent.syn"), std::string::npos);
    }
}

}  // namespace
}  // namespace pf
