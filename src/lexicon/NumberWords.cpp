#include "lexicon/NumberWords.h"

#include <algorithm>
#include <array>

namespace pf {

namespace {

// The words numbers are written with in English; every other number is a hyphenated
// compound of them ("ninety-nine", "thirty-first") or several words, each one of these.
constexpr std::array<std::string_view, 34> kCardinals{
    "zero",     "one",      "two",     "three",     "four",     "five",     "six",
    "seven",    "eight",    "nine",    "ten",       "eleven",   "twelve",   "thirteen",
    "fourteen", "fifteen",  "sixteen", "seventeen", "eighteen", "nineteen", "twenty",
    "thirty",   "forty",    "fifty",   "sixty",     "seventy",  "eighty",   "ninety",
    "hundred",  "thousand", "million", "billion",   "trillion", "dozen"};

// The ordinals that are not a cardinal with "th" after it.
constexpr std::array<std::string_view, 8> kIrregularOrdinals{"first",  "second", "third",   "fifth",
                                                             "eighth", "ninth",  "twelfth", "half"};

bool IsCardinalWord(std::string_view word) {
    if (std::find(kCardinals.begin(), kCardinals.end(), word) != kCardinals.end()) {
        return true;
    }
    // "hundreds of", "dozens": the plural of a round number counts too.
    return word.ends_with('s') && word.size() > 1 &&
           (word == "hundreds" || word == "thousands" || word == "millions" || word == "billions" ||
            word == "trillions" || word == "dozens" || word == "tens");
}

bool IsOrdinalWord(std::string_view word) {
    // The plural of an ordinal is a fraction: "two thirds", "three fifths", "halves".
    if (word == "halves") {
        return true;
    }
    if (word.ends_with('s') && !word.ends_with("ss")) {
        word.remove_suffix(1);
    }
    if (std::find(kIrregularOrdinals.begin(), kIrregularOrdinals.end(), word) !=
        kIrregularOrdinals.end()) {
        return true;
    }
    if (word == "quarter") {
        return true;
    }
    // "twentieth": a -ty cardinal writes its ordinal with -ieth.
    if (word.ends_with("ieth")) {
        const std::string_view stem = word.substr(0, word.size() - 4);
        for (const std::string_view cardinal : kCardinals) {
            if (cardinal.ends_with('y') && cardinal.substr(0, cardinal.size() - 1) == stem) {
                return true;
            }
        }
        return false;
    }
    if (word.ends_with("th")) {
        const std::string_view stem = word.substr(0, word.size() - 2);
        // "fourth", "sixth", "hundredth", "millionth"; "dozenth" is no word but harms none.
        return stem != "one" && stem != "two" && stem != "three" && stem != "five" &&
               stem != "eight" && stem != "nine" && stem != "twelve" && IsCardinalWord(stem);
    }
    return false;
}

bool IsNumberPart(std::string_view part) {
    return IsCardinalWord(part) || IsOrdinalWord(part) || part == "twice" || part == "thrice";
}

// Calls isPart on every part of a hyphenated word; true when all of them pass.
template <typename IsPart>
bool AllHyphenParts(std::string_view word, IsPart&& isPart) {
    if (word.empty()) {
        return false;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t hyphen = word.find('-', start);
        const std::string_view part =
            word.substr(start, hyphen == std::string_view::npos ? hyphen : hyphen - start);
        if (part.empty() || !isPart(part)) {
            return false;
        }
        if (hyphen == std::string_view::npos) {
            return true;
        }
        start = hyphen + 1;
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "25", "1,000", "2.5", "1 000" is two words: digits with separators between them.
bool IsNumeral(std::string_view word) {
    if (word.empty() || !IsDigit(word.front()) || !IsDigit(word.back())) {
        return false;
    }
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return IsDigit(c) || c == ',' || c == '.'; });
}

}  // namespace

bool IsNumberInWords(std::string_view lower) {
    return AllHyphenParts(lower, IsNumberPart);
}

bool CountsTheNextWord(std::string_view lower) {
    // "one" mostly picks a thing out rather than counts it ("comes as one package", "one day").
    return IsNumeral(lower) || (lower != "one" && AllHyphenParts(lower, IsCardinalWord));
}

}  // namespace pf
