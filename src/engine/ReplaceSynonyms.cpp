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

// The share of words the level asks for; no level selected means 0 % (copies still written).
int PercentageOf(const std::optional<int>& level) {
    return level ? 15 * *level : 0;
}

struct Article {
    std::string text;  // every line followed by CR LF
    std::vector<std::string_view> words;
    TextEncoding encoding = TextEncoding::Utf8;
};

class CopyMaker {
public:
    CopyMaker(const JobSettings& settings, const std::string& articlePath, RunContext& context,
              const SynonymGroups& groups, const IgnoredKeywords& ignored)
        : settings_(settings),
          articlePath_(articlePath),
          name_(FileNameOf(articlePath)),
          context_(context),
          groups_(groups),
          ignored_(ignored) {}

    void MakeCopy(int n) {
        context_.AddLogLine(": Creating copy " + ToDecimal(n) + " of " + name_);
        context_.ServiceUserInterface();

        const Article& article = LoadArticle();
        const auto wordCount = static_cast<std::int64_t>(article.words.size());
        const int percentage = PercentageOf(settings_.ReplacementLevel);
        const std::int64_t toChange = WordsToChange(wordCount, percentage);
        context_.AddLogLine(": Changing " + ToDecimal(toChange) + " of " + ToDecimal(wordCount) +
                            " words (" + ToDecimal(percentage) + "%)");
        context_.ServiceUserInterface();

        std::vector<std::pair<std::size_t, std::string>> replacements;
        positions_.Reset(article.words.size());
        RandomSource& random = context_.Random();
        random.ReseedFromClock();
        context_.SetGaugeMaximum(toChange);
        context_.SetGaugePosition(0);
        std::int64_t replaced = 0;
        for (std::int64_t turn = 1; turn <= toChange; ++turn) {
            if (context_.Stopped()) {
                break;
            }
            if (positions_.Count() == 0) {
                context_.AddLogLine(": No enough synonyms to meet the desired percentage. Only " +
                                    ToDecimal(replaced) + " of " + ToDecimal(toChange) +
                                    " words were replaced");
                break;
            }
            context_.SetGaugePosition(turn);
            context_.ServiceUserInterface();
            while (!context_.Stopped() && positions_.Count() > 0) {
                const std::size_t position = positions_.TakeAt(random.Below(positions_.Count()));
                auto word = ReplaceWord(article.words[position], groups_, ignored_, random,
                                        WordRules{article.encoding, settings_.KeepCase});
                if (word) {
                    replacements.emplace_back(position, std::move(*word));
                    ++replaced;
                    break;
                }
            }
        }
        context_.SetGaugePosition(toChange);
        context_.ServiceUserInterface();

        const std::string path = OutputFilePath(settings_.OutputFolder, CopyFileName(name_, n));
        Write(path, article, replacements);
        context_.SynonymOutputs.push_back(path);
    }

private:
    // Read at the first copy and kept for the others: every copy starts from the same text.
    const Article& LoadArticle() {
        if (!article_) {
            article_.emplace();
            article_->text = JoinLinesCrLf(ReadTextLines(articlePath_));
            article_->words = SplitWords(article_->text);
            article_->encoding = DetectEncoding(article_->text);
        }
        return *article_;
    }

    // The words joined again with single spaces. The text already has its lines ended by
    // CR LF, so this is the article with the replaced words put in.
    static void Write(const std::string& path, const Article& article,
                      std::vector<std::pair<std::size_t, std::string>>& replacements) {
        std::sort(replacements.begin(), replacements.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        AtomicFileWriter writer(path);
        auto next = replacements.begin();
        for (std::size_t i = 0; i < article.words.size(); ++i) {
            if (i > 0) {
                writer.Write(" ");
            }
            if (next != replacements.end() && next->first == i) {
                writer.Write(next->second);
                ++next;
            } else {
                writer.Write(article.words[i]);
            }
        }
        writer.Commit();
    }

    const JobSettings& settings_;
    const std::string& articlePath_;
    const std::string name_;
    RunContext& context_;
    const SynonymGroups& groups_;
    const IgnoredKeywords& ignored_;
    std::optional<Article> article_;
    RemainingIndices positions_;
};

}  // namespace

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
            if (c != '\xBF') {
                cleaned += LowerAsciiChar(c);
            }
            continue;
        }
        cleaned += LowerAsciiChar(c);
        // A mark may be written out whole, or joined from bytes that a removed character kept
        // apart ("\xC2-\xBF"); dropping it as soon as it appears catches both.
        const std::size_t n = cleaned.size();
        if (n >= 2 && cleaned[n - 2] == '\xC2' && cleaned[n - 1] == '\xBF') {
            cleaned.resize(n - 2);
        }
    }
    return cleaned;
}

std::optional<std::string> ReplaceWord(std::string_view word, const SynonymGroups& groups,
                                       const IgnoredKeywords& ignored, RandomSource& random,
                                       WordRules rules) {
    const std::string w = CleanWord(word, rules.encoding);
    if (ignored.IsIgnoredWord(w, rules.encoding)) {
        return std::nullopt;
    }
    random.ReseedFromClock();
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
    if (result.empty()) {
        return std::nullopt;
    }
    return result;
}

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
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) {
        return fileName + suffix;
    }
    return fileName.substr(0, dot) + suffix + fileName.substr(dot);
}

void ReplaceSynonyms(const JobSettings& settings, const std::string& articlePath,
                     RunContext& context) {
    const bool levelZero = settings.ReplacementLevel && *settings.ReplacementLevel == 0;
    if (!levelZero && FileExists(settings.SynonymListPath) && FileExists(articlePath)) {
        // Read for every article, so edits made on the word-list pages take effect; the
        // cache only skips parsing a file that has not changed.
        const SynonymGroups& groups = context.WordLists().Synonyms(settings.SynonymListPath);
        const IgnoredKeywords& ignored =
            context.WordLists().Ignored(context.AppFolder() / "ignorekwds.dat");
        CopyMaker maker(settings, articlePath, context, groups, ignored);
        for (int n = 1; n <= settings.Copies; ++n) {
            if (context.Stopped()) {
                break;
            }
            maker.MakeCopy(n);
        }
    }
    context.AddLogLine(context.Stopped() ? kStoppedMessage : kCompletedMessage);
    context.ServiceUserInterface();
}

}  // namespace pf
