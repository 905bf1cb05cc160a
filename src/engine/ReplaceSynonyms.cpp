/*
 * Writes an article's synonym copies and holds the rules for words, counts and copy names that go
 * with them. ReplaceSynonyms reads the article once as a SynonymArticle, prepares and shows the
 * copies one after another, and waits for their files before the closing log line. ReplaceWord and
 * ListCandidates both look up the result of CleanWord and then find those letters again in the
 * original word, so a change to the cleaning affects both.
 */
#include "engine/ReplaceSynonyms.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "common/AtomicFileWriter.h"
#include "common/CaseFolding.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "engine/OutputPath.h"
#include "engine/RemainingIndices.h"
#include "engine/RunMessages.h"
#include "engine/SynonymCopy.h"

namespace pf {

namespace {

bool IsRemovedByCleanWord(char c) {
    switch (c) {
        case ';':
        case '-':
        case ')':
        case '(':
        case '.':
        case '?':
        case '\r':
        case '\n':
            return true;
        default:
            return false;
    }
}

}  // namespace

// The views point into the text, which must outlive them. "a  b " gives "a", "" and "b": the
// second space closes an empty piece, and after the last one nothing is left.
std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            words.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size()) {
        words.push_back(text.substr(start));
    }
    return words;
}

std::string CleanWord(std::string_view word, TextEncoding encoding) {
    std::string cleaned;
    cleaned.reserve(word.size());
    for (const char c : word) {
        if (IsRemovedByCleanWord(c)) {
            continue;
        }
        if (encoding == TextEncoding::Windows1252) {
            // In this encoding the inverted question mark is the single byte BF, so no earlier
            // byte has to be considered.
            if (c != '\xBF') {
                cleaned += LowerAsciiChar(c);
            }
            continue;
        }
        cleaned += LowerAsciiChar(c);
        // A mark may be written out whole, or joined from bytes that a removed character kept
        // apart ("\xC2-\xBF"); dropping it as soon as it appears catches both.
        const std::size_t n = cleaned.size();
        // Looking at the last two bytes is enough, because this check has run after every byte
        // added before.
        if (n >= 2 && cleaned[n - 2] == '\xC2' && cleaned[n - 1] == '\xBF') {
            cleaned.resize(n - 2);
        }
    }
    return cleaned;
}

std::optional<std::string> ReplaceWord(std::string_view word, const SynonymGroups& groups,
                                       const IgnoredKeywords& ignored, RandomSource& random,
                                       WordRules rules) {
    // The ignore check comes before the pick, so an ignored word takes no draw from the random
    // source.
    const std::string w = CleanWord(word, rules.encoding);
    if (ignored.IsIgnoredWord(w, rules.encoding)) {
        return std::nullopt;
    }
    const std::optional<std::string> synonym = groups.PickSynonym(w, rules.encoding, random);
    if (!synonym) {
        return std::nullopt;
    }
    std::string result(word);
    if (!w.empty()) {
        // w is the word with characters removed and A to Z lowered, so where it stands whole
        // in the word, it differs from it only in the case of A to Z.
        const std::size_t at = FindIgnoringAsciiCase(word, w);
        if (at != std::string_view::npos) {
            const CasePattern pattern =
                rules.keepCase ? CasePatternOf(word.substr(at, w.size()), rules.encoding)
                               : CasePattern::AsListed;
            result.replace(at, w.size(), ApplyCasePattern(*synonym, pattern, rules.encoding));
        }
    }
    // An empty result is reported as no replacement, so a caller that receives a value has text to
    // put in place.
    if (result.empty()) {
        return std::nullopt;
    }
    return result;
}

WordCandidates ListCandidates(std::string_view word, const SynonymGroups& groups,
                              const IgnoredKeywords& ignored, WordRules rules) {
    WordCandidates candidates;
    const std::string w = CleanWord(word, rules.encoding);
    if (w.empty() || ignored.IsIgnoredWord(w, rules.encoding)) {
        return candidates;
    }
    // Where the cleaned word does not stand whole in the word ("e-mail"), the list's
    // replacement leaves the word as it is: nothing to judge.
    const std::size_t at = FindIgnoringAsciiCase(word, w);
    if (at == std::string_view::npos) {
        return candidates;
    }
    const CasePattern pattern = rules.keepCase
                                    ? CasePatternOf(word.substr(at, w.size()), rules.encoding)
                                    : CasePattern::AsListed;
    // The span is set only once the letters are located; on the early returns above it keeps its
    // defaults. The end is exclusive: "(Big)" gives 1 and 4.
    candidates.lettersStart = at;
    candidates.lettersEnd = at + w.size();
    for (const std::string& member : groups.MembersOtherThan(w, rules.encoding)) {
        candidates.letters.push_back(ApplyCasePattern(member, pattern, rules.encoding));
    }
    return candidates;
}

// Integer arithmetic keeps the halves exact. 25 words at 50 percent give 1250, so 12 remainder 50,
// and 12 is even and stays; 35 words give 1750, so 17 remainder 50, and 17 goes up to 18.
std::int64_t WordsToChange(std::int64_t words, int percentage) {
    const std::int64_t product = words * percentage;
    std::int64_t quotient = product / 100;
    const std::int64_t remainder = product % 100;
    if (remainder * 2 > 100 || (remainder * 2 == 100 && quotient % 2 != 0)) {
        ++quotient;
    }
    return quotient;
}

std::string CopyFileName(const std::string& fileName, int copyNumber) {
    const std::string suffix = " copy " + ToDecimal(copyNumber);
    // Only the last dot counts: "a.b.txt" with 3 becomes "a.b copy 3.txt". CopyOriginOf undoes
    // exactly this form, so the two must change together.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) {
        return fileName + suffix;
    }
    return fileName.substr(0, dot) + suffix + fileName.substr(dot);
}

std::optional<CopyOrigin> CopyOriginOf(std::string_view fileName) {
    // The extension runs from the last dot; the copy's number stands right before it.
    const std::size_t dot = fileName.rfind('.');
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : fileName.substr(dot);
    const std::string_view body = fileName.substr(0, fileName.size() - extension.size());
    std::size_t digits = body.size();
    // Walks back over the digits before the extension: for "x copy 12.txt" the body is "x copy 12"
    // and the number is "12".
    while (digits > 0 && body[digits - 1] >= '0' && body[digits - 1] <= '9') {
        --digits;
    }
    const std::string_view number = body.substr(digits);
    constexpr std::string_view kCopy = " copy ";
    // Nine digits are at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow. A leading zero is refused because CopyFileName does not write one.
    if (number.empty() || number.size() > 9 || number[0] == '0' ||
        !body.substr(0, digits).ends_with(kCopy)) {
        return std::nullopt;
    }
    CopyOrigin origin;
    for (const char c : number) {
        origin.copyNumber = origin.copyNumber * 10 + (c - '0');
    }
    origin.articleName = std::string(body.substr(0, digits - kCopy.size()));
    origin.articleName.append(extension);
    return origin;
}

void ReplaceSynonyms(const JobSettings& settings, const std::string& articlePath,
                     RunContext& context) {
    // Declared first, so it is destroyed last, after the article, also when an exception leaves
    // the function.
    const SettledOnExit settled(context.Commits());
    // The number is taken before the article is read, so an article that makes no copies still
    // uses one up and the random streams of later articles do not shift.
    const std::uint64_t articleNumber = context.NextSynonymArticle();
    const SynonymArticle article(settings, articlePath, context);
    if (article.MakesCopies()) {
        for (int n = 1; n <= settings.Copies; ++n) {
            if (context.Stopped()) {
                break;
            }
            // The returned reference may be to this object, so it has to live until the copy is
            // prepared. The seed 0 is replaced by RandomFor unless a fixed source is in use, which
            // leaves this object undrawn.
            FastRandom own(0);
            RandomSource& random =
                context.RandomFor(own, kSynonymDraws, articleNumber, static_cast<std::uint64_t>(n));
            ShowCopy(article.Prepare(n, random, context.StopRequested), article.Name(), context);
        }
    }
    // Waits for the files first; if one could not be put in place this throws and the closing line
    // is not logged.
    context.FinishFiles();
    context.AddLogLine(context.Stopped() ? kStoppedMessage : kCompletedMessage);
    context.ServiceUserInterface();
}

}  // namespace pf
