/*
 * Pins how words are compared and re-cased when they may be held as UTF-8 or as Windows-1252
 * bytes. LookupKey turns a word into a lower-case UTF-8 key, so the same word gives the same key
 * from either encoding. CasePatternOf reads the shape of the capitals in a word, and
 * ApplyCasePattern puts such a shape on a synonym, whose bytes stay in the synonym's encoding.
 */
#include <gtest/gtest.h>

#include "common/CaseFolding.h"

namespace pf {
namespace {

constexpr auto kUtf8 = TextEncoding::Utf8;
constexpr auto kCp1252 = TextEncoding::Windows1252;

TEST(LookupKey, EqualIgnoringCaseAcrossEncodings) {
    // The key is UTF-8 whatever the input was: the single byte FC becomes the pair C3 BC.
    const std::string muenchen = LookupKey("M\xFCnchen", kCp1252);
    EXPECT_EQ(muenchen, "m\xC3\xBCnchen");
    EXPECT_EQ(LookupKey("M\xC3\x9CNCHEN", kUtf8), muenchen);
    EXPECT_NE(LookupKey("M\xF6nchen", kCp1252), muenchen);  // o umlaut is another word
    EXPECT_EQ(LookupKey("\xC9MIGR\xC9", kCp1252), LookupKey("\xC3\xA9migr\xC3\xA9", kUtf8));
    EXPECT_EQ(LookupKey("Big/LARGE", kUtf8), "big/large");
    // Simple folding: one character for one, so "/" stays where it was.
    EXPECT_EQ(LookupKey("Stra\xC3\x9F"
                        "e/\xCE\xA3",
                        kUtf8),
              "stra\xC3\x9F"
              "e/\xCF\x83");
}

// A single capital counts as Capitalised, so AllUpper needs more than one cased letter: "B"
// against "BIG". Mixed shapes such as "bIG", and words without cased letters such as "42", fall
// back to AsListed.
TEST(CasePattern, TakenFromTheCasedLettersOfTheWord) {
    // Some literals are split after a hex escape because B and E are hex digits, which the escape
    // would otherwise take in.
    const struct {
        std::string word;
        TextEncoding encoding;
        CasePattern expected;
    } cases[] = {
        {"big", kUtf8, CasePattern::AsListed},
        {"Big", kUtf8, CasePattern::Capitalised},
        {"B", kUtf8, CasePattern::Capitalised},
        {"BIG", kUtf8, CasePattern::AllUpper},
        {"bIG", kUtf8, CasePattern::AsListed},
        {"McDonald", kUtf8, CasePattern::AsListed},
        {"42", kUtf8, CasePattern::AsListed},
        {"\xC3\x89migr\xC3\xA9", kUtf8, CasePattern::Capitalised},  // Emigre with accents
        {"\xC3\x9C"
         "BER",
         kUtf8, CasePattern::AllUpper},
        {"\xDC"
         "BER",
         kCp1252, CasePattern::AllUpper},
        {"\xC9migr\xE9", kCp1252, CasePattern::Capitalised},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CasePatternOf(c.word, c.encoding), c.expected) << c.word;
    }
}

// Capitalised raises the first letter, not the first character: in "'tis" the apostrophe is passed
// over and the t becomes T. Where the encoding has no byte for a capital, the letter stays as it
// was and the rest still changes.
TEST(CasePattern, AppliedToTheSynonymInItsEncoding) {
    const struct {
        std::string synonym;
        CasePattern pattern;
        TextEncoding encoding;
        std::string expected;
    } cases[] = {
        {"large", CasePattern::AsListed, kUtf8, "large"},
        {"large", CasePattern::Capitalised, kUtf8, "Large"},
        {"large one", CasePattern::AllUpper, kUtf8, "LARGE ONE"},
        {"'tis", CasePattern::Capitalised, kUtf8, "'Tis"},
        {"\xC3\xA9migr\xC3\xA9", CasePattern::Capitalised, kUtf8, "\xC3\x89migr\xC3\xA9"},
        {"\xC3\xBC"
         "ber",
         CasePattern::AllUpper, kUtf8,
         "\xC3\x9C"
         "BER"},
        {"\xFC"
         "ber",
         CasePattern::AllUpper, kCp1252,
         "\xDC"
         "BER"},
        {"\xFF", CasePattern::Capitalised, kCp1252, "\x9F"},  // y diaeresis has its capital
        {"\xB5m", CasePattern::AllUpper, kCp1252, "\xB5M"},   // capital mu is not in the page
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplyCasePattern(c.synonym, c.pattern, c.encoding), c.expected) << c.synonym;
    }
}

}  // namespace
}  // namespace pf
