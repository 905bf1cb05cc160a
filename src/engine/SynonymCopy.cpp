#include "engine/SynonymCopy.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "common/AtomicFileWriter.h"
#include "common/FileError.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "engine/OutputPath.h"
#include "engine/ReplaceSynonyms.h"
#include "engine/UndrawnPositions.h"

namespace pf {

namespace {

// The share of words the level asks for; no level selected means 0 % (copies still written).
int PercentageOf(const std::optional<int>& level) {
    return level ? 15 * *level : 0;
}

bool IsLevelZero(const std::optional<int>& level) {
    return level && *level == 0;
}

// The dictionary's words: the runs between blanks and line breaks, each with what it may
// become in its sentence; a keyword to ignore is kept as the list's look-up would keep it.
void ReadLanguage(ArticleWords& article, std::shared_ptr<const EnglishDictionary> dictionary,
                  std::shared_ptr<const ContextJudge> judge,
                  std::shared_ptr<const IgnoredKeywords> ignored, bool keepCase) {
    // The words' replacements are worked out when copies draw them, later and on other
    // threads: what that needs is held by value.
    article.dictionary = std::move(dictionary);
    article.judge = std::move(judge);
    article.language.reset();  // a piece's reading goes before the next one's is made
    article.language = std::make_shared<const TextReplacements>(
        *article.dictionary, article.text,
        [ignored = std::move(ignored), encoding = article.encoding](std::string_view word) {
            return ignored->IsIgnoredWord(CleanWord(word, encoding), encoding);
        },
        keepCase, article.judge.get());
    article.words.clear();
    for (const TextToken& token : article.language->Tokens()) {
        article.words.push_back(
            std::string_view(article.text).substr(token.start, token.end - token.start));
    }
}

// With a model, what the list may put in each word's place is judged in the word's sentence
// (the words as the article's reading made them: the list's, or the dictionary's with both).
void JudgeListWords(ArticleWords& article, std::shared_ptr<const SynonymGroups> groups,
                    std::shared_ptr<const ContextJudge> judge,
                    std::shared_ptr<const IgnoredKeywords> ignored, bool keepCase) {
    article.groups = groups;
    article.judge = std::move(judge);
    article.listChoices.reset();
    article.listChoices = std::make_shared<const JudgedChoices>(
        *article.judge, article.text, article.encoding, article.words,
        [groups = std::move(groups), ignored = std::move(ignored),
         rules = WordRules{article.encoding, keepCase}](std::string_view word) {
            return ListCandidates(word, *groups, *ignored, rules);
        });
}

}  // namespace

void ReadPiece(ArticleWords& piece, const ArticleWords& article, bool keepCase) {
    if (article.dictionary) {
        ReadLanguage(piece, article.dictionary, article.judge, article.ignored, keepCase);
    } else {
        piece.words = SplitWords(piece.text);
    }
    if (article.judge && article.groups) {
        JudgeListWords(piece, article.groups, article.judge, article.ignored, keepCase);
    }
}

std::vector<std::size_t> PieceEnds(std::string_view text) {
    std::vector<std::size_t> ends;
    std::size_t start = 0;
    while (text.size() - start > kPieceBytes) {
        std::size_t space = text.rfind(' ', start + kPieceBytes - 1);
        if (space == std::string_view::npos || space < start) {
            space = text.find(' ', start + kPieceBytes);
            if (space == std::string_view::npos) {
                break;
            }
        }
        start = space + 1;
        ends.push_back(start);
    }
    if (ends.empty() || start < text.size()) {
        ends.push_back(text.size());
    }
    return ends;
}

namespace {

// What SplitWords(text).size() gives, without the words.
std::int64_t CountWords(std::string_view text) {
    const auto spaces = std::count(text.begin(), text.end(), ' ');
    return static_cast<std::int64_t>(spaces) + (!text.empty() && text.back() != ' ' ? 1 : 0);
}

}  // namespace

SynonymArticle::SynonymArticle(const JobSettings& settings, std::string path, RunContext& context)
    : SynonymArticle(settings, path, context,
                     StampsOf(settings.SynonymListPath, context.IgnoredKeywordsFile()),
                     StampOf(path)) {}

SynonymArticle::SynonymArticle(const JobSettings& settings, std::string path, RunContext& context,
                               const WordListStamps& lists, const FileStamp& article,
                               std::string outputFolder)
    : path_(std::move(path)),
      name_(FileNameOf(path_)),
      outputFolder_(outputFolder.empty() ? settings.OutputFolder : std::move(outputFolder)),
      percentage_(PercentageOf(settings.ReplacementLevel)),
      copies_(settings.Copies),
      keepCase_(settings.KeepCase),
      spinsSpintax_(!settings.Swap),
      source_(settings.Source) {
    // The dictionary needs no list; with both, a missing list leaves the dictionary.
    const bool listUsed = source_ != SynonymSource::Dictionary && lists.synonyms.regular;
    const bool dictionaryUsed = source_ != SynonymSource::List;
    makesCopies_ =
        !IsLevelZero(settings.ReplacementLevel) && article.regular && (listUsed || dictionaryUsed);
    if (makesCopies_) {
        // Read for every article, so edits made on the word-list pages take effect; the cache
        // only skips parsing a file that has not changed.
        if (listUsed) {
            groups_ = context.WordLists().Synonyms(lists.synonyms);
        }
        ignored_ = context.WordLists().Ignored(lists.ignored);
        if (dictionaryUsed) {
            dictionary_ = context.Dictionary();
        }
        if (!settings.LanguageModel.empty()) {
            judge_ = context.Judge(settings.LanguageModel);
        }
    }
}

std::shared_ptr<const ArticleWords> SynonymArticle::MakeWords(std::string bytes,
                                                              ByteOrderMark mark) const {
    auto article = std::make_shared<ArticleWords>();
    article->mark = mark;
    article->text = std::move(bytes);
    ToCrLfLineEnds(article->text);  // in place: the article may be large
    article->encoding = DetectEncoding(article->text);
    // A piece's reading judges the list's words when the article's has a judge and the list.
    const bool judgesList = judge_ && groups_;
    if (article->text.size() > kPieceBytes) {
        article->dictionary = dictionary_;
        article->judge = judge_;
        article->ignored = ignored_;
        if (judgesList) {
            article->groups = groups_;
        }
        article->pieceEnds = PieceEnds(article->text);
        article->wordCount = dictionary_ ? static_cast<std::int64_t>(CountTokens(article->text))
                                         : CountWords(article->text);
        CountReplaceableInPieces(*article, keepCase_, Sources());
        return article;
    }
    if (dictionary_) {
        ReadLanguage(*article, dictionary_, judge_, ignored_, keepCase_);
    } else {
        article->words = SplitWords(article->text);
    }
    if (judgesList) {
        JudgeListWords(*article, groups_, judge_, ignored_, keepCase_);
    }
    article->wordCount = static_cast<std::int64_t>(article->words.size());
    return article;
}

const SynonymArticle::Start& SynonymArticle::ReadStart() const {
    // Every copy starts from the same text: the first copy to need it reads it.
    const std::lock_guard lock(startMutex_);
    if (!start_) {
        TextFileContents file;
        try {
            file = ReadTextFile(path_);
        } catch (const FileError&) {
            if (KindOfFile(path_) != FileKind::Missing) {
                throw;
            }
            Start gone;
            gone.vanished = true;
            start_ = std::move(gone);
            spintaxCheck_.store(kVanished, std::memory_order_release);
            return *start_;
        }
        std::string bytes = std::move(file.text);
        Start start;
        start.mark = file.mark;
        ArticleSpintax spintax;
        if (spinsSpintax_) {
            spintax = ReadArticleSpintax(bytes);
        }
        if (spintax.spintax || spintax.error) {
            start.spintax = std::move(spintax.spintax);
            start.error = spintax.error;
            spintaxCheck_.store(start.error ? kSpintaxInvalid : kSpintaxValid,
                                std::memory_order_release);
        } else {
            // Said before its words are made, which for the dictionary can take a while.
            spintaxCheck_.store(kNoSpintax, std::memory_order_release);
            start.words = MakeWords(std::move(bytes), file.mark);
        }
        start_ = std::move(start);
    }
    return *start_;
}

namespace {

// Copy `copy` of an article in pieces, each piece written to its file as soon as it is drawn.
void PrepareInPieces(PreparedCopy& copy, int percentage, bool keepCase,
                     const ReplacementSources& sources, RandomSource& random,
                     const std::atomic<bool>& stop, CopyProgress* progress) {
    std::unique_ptr<AtomicFileWriter> file;
    const auto failed = [&copy, &file] {
        copy.writeError = std::current_exception();
        file.reset();
    };
    if (!copy.pathError) {
        try {
            file = std::make_unique<AtomicFileWriter>(copy.path);
            file->WriteTextAs(copy.article->mark);
        } catch (...) {
            failed();
        }
    }
    copy.drawn = DrawCopyInPieces(*copy.article, percentage, keepCase, sources, random, stop,
                                  progress, [&file, &failed](std::string_view bytes) {
                                      if (file) {
                                          try {
                                              file->Write(bytes);
                                          } catch (...) {
                                              failed();
                                          }
                                      }
                                  });
    if (copy.drawn.abandoned && progress != nullptr && progress->ClaimForDropping()) {
        return;  // never shown: its file goes with it
    }
    if (file) {
        try {
            file->CloseWithoutSync();
            copy.file = std::move(file);
        } catch (...) {
            failed();
        }
    }
}

}  // namespace

PreparedCopy SynonymArticle::Prepare(int n, RandomSource& random, const std::atomic<bool>& stop,
                                     CopyProgress* progress) const {
    PreparedCopy copy;
    copy.number = n;
    try {
        const Start& start = ReadStart();
        if (start.error) {
            copy.spintaxError = start.error;
            return copy;
        }
        if (start.vanished) {
            copy.vanished = true;
            return copy;
        }
        // A copy of spintax is made of its own version, drawn first from the copy's stream.
        copy.article =
            start.spintax ? MakeWords(start.spintax->Spin(random), start.mark) : start.words;
    } catch (...) {
        copy.readError = std::current_exception();
        return copy;
    }
    try {
        copy.path = OutputFilePath(outputFolder_, CopyFileName(name_, n));
    } catch (...) {
        copy.pathError = std::current_exception();
    }
    const ReplacementSources sources{source_, groups_.get(), ignored_.get()};
    if (!copy.article->pieceEnds.empty()) {
        PrepareInPieces(copy, percentage_, keepCase_, sources, random, stop, progress);
        return copy;
    }
    copy.drawn = DrawCopy(*copy.article, percentage_, keepCase_, sources, random, stop, progress);
    if (!copy.drawn.abandoned && !copy.pathError) {
        copy.bytes =
            RenderCopy(*copy.article, copy.drawn.replacements, copy.drawn.replacements.size());
    }
    return copy;
}

namespace {

// A new word for the word at `position`, or nothing: from the list by its rules, then from
// the dictionary, as the sources say.
// A stop that comes while the language model reads the word's sentence throws JudgeStopped.
std::optional<std::string> ReplaceWordAt(const ArticleWords& article, std::size_t position,
                                         const ReplacementSources& sources, const WordRules& rules,
                                         RandomSource& random,
                                         const std::atomic<bool>* stop = nullptr) {
    if (sources.groups != nullptr) {
        std::optional<std::string> word;
        if (article.listChoices) {
            // Judged in its sentence: only the group's members that fit, by their weights.
            const auto choices = article.listChoices->At(position, stop);
            if (!choices.empty()) {
                word = choices[DrawReplacement(choices, random)].text;
            }
        } else {
            word = ReplaceWord(article.words[position], *sources.groups, *sources.ignored, random,
                               rules);
        }
        if (word || sources.source == SynonymSource::List) {
            return word;
        }
    }
    if (article.language) {
        const auto choices = article.language->At(position, stop);
        if (!choices.empty()) {
            return choices[DrawReplacement(choices, random)].text;
        }
    }
    return std::nullopt;
}

// With a language model, a copy never changes two neighbouring words: each word was judged
// with its neighbours as the article has them, and two judgements made apart do not make one
// ("shot dead" is no "killed murdered", "diplomatic sanctions" no "smooth authorities").
class NeighbourGuard {
public:
    NeighbourGuard(const ArticleWords& article, std::size_t words)
        : changed_(article.judge ? words : 0, false) {}
    bool Allows(std::size_t position) const {
        return changed_.empty() || ((position == 0 || !changed_[position - 1]) &&
                                    (position + 1 >= changed_.size() || !changed_[position + 1]));
    }
    void Changed(std::size_t position) {
        if (!changed_.empty()) {
            changed_[position] = true;
        }
    }

private:
    std::vector<bool> changed_;
};

}  // namespace

DrawnCopy DrawCopy(const ArticleWords& article, int percentage, bool keepCase,
                   const ReplacementSources& sources, RandomSource& random,
                   const std::atomic<bool>& stop, CopyProgress* progress) {
    const WordRules rules{article.encoding, keepCase};
    DrawnCopy drawn;
    drawn.wordCount = static_cast<std::int64_t>(article.words.size());
    drawn.percentage = percentage;
    drawn.toChange = WordsToChange(drawn.wordCount, percentage);
    if (progress != nullptr) {
        progress->Counted(drawn.wordCount, drawn.toChange, percentage);
    }
    UndrawnPositions positions;
    positions.Reset(article.words.size());
    NeighbourGuard neighbours(article, article.words.size());
    for (std::int64_t turn = 1; turn <= drawn.toChange; ++turn) {
        if (positions.Count() == 0) {
            drawn.shortfallTurn = turn;
            break;
        }
        while (positions.Count() > 0) {
            if (stop.load(std::memory_order_relaxed)) {
                drawn.abandoned = true;
                return drawn;
            }
            const std::size_t position = positions.Draw(random);
            if (!neighbours.Allows(position)) {
                continue;
            }
            std::optional<std::string> word;
            try {
                word = ReplaceWordAt(article, position, sources, rules, random, &stop);
            } catch (const JudgeStopped&) {
                drawn.abandoned = true;
                return drawn;
            }
            if (word) {
                neighbours.Changed(position);
                drawn.replacements.emplace_back(position, std::move(*word));
                ++drawn.replaced;
                if (progress != nullptr) {
                    progress->Replaced(drawn.replaced);
                }
                break;
            }
        }
    }
    return drawn;
}

void CountReplaceableInPieces(ArticleWords& article, bool keepCase,
                              const ReplacementSources& sources) {
    const WordRules rules{article.encoding, keepCase};
    // A word's replacement is drawn, whether it comes at all is not: a draw of any seed tells.
    FastRandom scratch(0);
    ArticleWords piece;
    piece.encoding = article.encoding;
    article.replaceableInPiece.clear();
    article.ignoredWords = 0;
    std::size_t start = 0;
    for (const std::size_t end : article.pieceEnds) {
        piece.text.assign(std::string_view(article.text).substr(start, end - start));
        ReadPiece(piece, article, keepCase);
        std::int64_t replaceable = 0;
        for (std::size_t position = 0; position < piece.words.size(); ++position) {
            if (ReplaceWordAt(piece, position, sources, rules, scratch)) {
                ++replaceable;
            } else if (sources.ignored != nullptr &&
                       sources.ignored->IsIgnoredWord(
                           CleanWord(piece.words[position], article.encoding), article.encoding)) {
                ++article.ignoredWords;
            }
        }
        article.replaceableInPiece.push_back(replaceable);
        start = end;
    }
}

namespace {

// How many of `toChange` words each piece replaces in one uniform draw over the article's
// replaceable words: a uniformly chosen set of toChange of them (selection sampling, one draw
// a word), counted by piece; all of them when they are not more than toChange.
std::vector<std::int64_t> ShareOutAmongPieces(const std::vector<std::int64_t>& replaceable,
                                              std::int64_t toChange, RandomSource& random) {
    std::int64_t left = 0;
    for (const std::int64_t count : replaceable) {
        left += count;
    }
    if (left <= toChange) {
        return replaceable;
    }
    std::vector<std::int64_t> shares;
    shares.reserve(replaceable.size());
    std::int64_t wanted = toChange;
    for (const std::int64_t count : replaceable) {
        std::int64_t share = 0;
        std::int64_t seen = 0;
        for (; seen < count && wanted > 0; ++seen, --left) {
            if (static_cast<std::int64_t>(random.Below(static_cast<std::uint64_t>(left))) <
                wanted) {
                ++share;
                --wanted;
            }
        }
        left -= count - seen;  // once all are chosen, the rest of the piece gets none
        shares.push_back(share);
    }
    return shares;
}

}  // namespace

DrawnCopy DrawCopyInPieces(const ArticleWords& article, int percentage, bool keepCase,
                           const ReplacementSources& sources, RandomSource& random,
                           const std::atomic<bool>& stop, CopyProgress* progress,
                           const std::function<void(std::string_view)>& write) {
    const WordRules rules{article.encoding, keepCase};
    DrawnCopy drawn;
    drawn.streamed = true;
    drawn.wordCount = article.wordCount;
    drawn.percentage = percentage;
    drawn.toChange = WordsToChange(drawn.wordCount, percentage);
    if (progress != nullptr) {
        progress->Counted(drawn.wordCount, drawn.toChange, percentage);
    }
    const std::vector<std::int64_t> shares =
        ShareOutAmongPieces(article.replaceableInPiece, drawn.toChange, random);
    const std::string_view text = article.text;
    ArticleWords piece;  // one piece at a time, as DrawCopy and RenderCopy read an article
    piece.encoding = article.encoding;
    UndrawnPositions positions;
    std::vector<std::pair<std::size_t, std::string>> replacements;
    std::int64_t target = 0;
    std::size_t start = 0;
    for (std::size_t k = 0; k < article.pieceEnds.size() && !drawn.abandoned; ++k) {
        const std::size_t end = article.pieceEnds[k];
        piece.text.assign(text.substr(start, end - start));
        ReadPiece(piece, article, keepCase);
        // A share a piece could not fill (a draw that gave nothing after all) passes on.
        target = std::min(drawn.toChange, target + (k < shares.size() ? shares[k] : 0));
        positions.Reset(piece.words.size());
        replacements.clear();
        NeighbourGuard neighbours(piece, piece.words.size());
        while (drawn.replaced < target && positions.Count() > 0) {
            if (stop.load(std::memory_order_relaxed)) {
                drawn.abandoned = true;
                break;
            }
            const std::size_t position = positions.Draw(random);
            if (!neighbours.Allows(position)) {
                continue;
            }
            std::optional<std::string> word;
            try {
                word = ReplaceWordAt(piece, position, sources, rules, random, &stop);
            } catch (const JudgeStopped&) {
                drawn.abandoned = true;
                break;
            }
            if (word) {
                neighbours.Changed(position);
                replacements.emplace_back(position, std::move(*word));
                ++drawn.replaced;
                if (progress != nullptr) {
                    progress->Replaced(drawn.replaced);
                }
            }
        }
        if (drawn.abandoned && progress != nullptr && progress->ClaimForDropping()) {
            return drawn;  // the stop came before the copy was shown: it is never written
        }
        write(RenderCopy(piece, replacements, replacements.size()));
        start = end;
    }
    // After a stop, the rest as it stands, in pieces too.
    for (; start < text.size(); start += kPieceBytes) {
        write(text.substr(start, kPieceBytes));
    }
    if (!drawn.abandoned && drawn.replaced < drawn.toChange && drawn.wordCount > 0) {
        // One draw over the article tries every position before it falls short. The turn after
        // the last replacement says so, unless that turn still tried the positions left: it
        // does when the last position of the whole draw is one that gives no word.
        const bool lastDrawReplaced =
            static_cast<std::int64_t>(random.Below(static_cast<std::uint64_t>(drawn.wordCount))) <
            drawn.replaced;
        const std::int64_t turn = drawn.replaced + (lastDrawReplaced ? 1 : 2);
        drawn.shortfallTurn = turn <= drawn.toChange ? turn : 0;
    }
    return drawn;
}

std::string RenderCopy(const ArticleWords& article,
                       const std::vector<std::pair<std::size_t, std::string>>& replacements,
                       std::size_t kept) {
    // Turns draw positions in random order (each position once); the text is written front to
    // back, looking up each position's replacement, if it has one.
    constexpr std::uint32_t kNone = UINT32_MAX;
    std::vector<std::uint32_t> replacementAt(article.words.size(), kNone);
    std::size_t extra = 0;
    for (std::size_t i = 0; i < kept; ++i) {
        replacementAt[replacements[i].first] = static_cast<std::uint32_t>(i);
        extra += replacements[i].second.size();
    }
    // The words are views into the text: what stands between two of them (a single space
    // for the list's words, any blanks and line breaks for the dictionary's) is copied as it
    // is, so the text is the article with the replaced words put in.
    const std::string_view text = article.text;
    std::string out;
    out.reserve(text.size() + extra);
    std::size_t written = 0;
    for (std::size_t i = 0; i < article.words.size(); ++i) {
        const std::string_view word = article.words[i];
        const auto start = static_cast<std::size_t>(word.data() - text.data());
        out.append(text, written, start - written);
        written = start + word.size();
        if (replacementAt[i] != kNone) {
            out.append(replacements[replacementAt[i]].second);
        } else if (article.language && i + 1 < article.words.size() &&
                   replacementAt[i + 1] != kNone) {
            out.append(AgreeingArticle(word, replacements[replacementAt[i + 1]].second));
        } else {
            out.append(word);
        }
    }
    out.append(text, written);
    return out;
}

void ShowCreatingCopy(int number, const std::string& name, RunContext& context) {
    context.AddLogLine(": Creating copy " + ToDecimal(number) + " of " + name);
    context.ServiceUserInterface();
}

void ShowChangingWords(std::int64_t toChange, std::int64_t words, int percentage,
                       RunContext& context) {
    context.AddLogLine(": Changing " + ToDecimal(toChange) + " of " + ToDecimal(words) +
                       " words (" + ToDecimal(percentage) + "%)");
    context.ServiceUserInterface();
    context.SetGaugeMaximum(toChange);
    context.SetGaugePosition(0);
}

void FinishCopy(PreparedCopy& copy, std::int64_t shownTurns, RunContext& context) {
    // The turns as the user sees them. A stop that comes before a turn's draw ends the
    // replacements there: the copy keeps those of the turns before.
    const DrawnCopy& drawn = copy.drawn;
    auto kept = static_cast<std::size_t>(drawn.replaced);
    for (std::int64_t turn = shownTurns + 1; turn <= drawn.toChange; ++turn) {
        if (context.Stopped()) {
            kept = std::min(kept, static_cast<std::size_t>(turn - 1));
            break;
        }
        if (turn == drawn.shortfallTurn) {
            context.AddLogLine(": No enough synonyms to meet the desired percentage. Only " +
                               ToDecimal(drawn.replaced) + " of " + ToDecimal(drawn.toChange) +
                               " words were replaced");
            break;
        }
        context.SetGaugePosition(turn);
        context.ServiceUserInterface();
        if (context.Stopped()) {
            kept = std::min(kept, static_cast<std::size_t>(turn - 1));
            break;
        }
    }
    context.SetGaugePosition(drawn.toChange);
    context.ServiceUserInterface();

    if (copy.pathError) {
        std::rethrow_exception(copy.pathError);
    }
    if (drawn.streamed) {
        // Its file holds what its worker drew before any stop: there is nothing to render again.
        if (copy.writeError) {
            std::rethrow_exception(copy.writeError);
        }
        context.Commits().Hand(std::move(copy.file));
    } else if (kept < drawn.replacements.size() || drawn.abandoned || !copy.bytes) {
        // A stop cut the replacements short: the copy holds those of the turns before it.
        context.Commits().Hand(copy.path, RenderCopy(*copy.article, drawn.replacements, kept),
                               copy.article->mark);
    } else {
        context.Commits().Hand(copy.path, std::move(*copy.bytes), copy.article->mark);
    }
    // Listed for the insertion, and counted, once it is in place.
    context.WhenFilesPlaced([&context, path = copy.path] {
        context.SynonymOutputs.push_back(path);
        context.Progress().Advance();
    });
}

bool ShowInvalidSpintax(const PreparedCopy& copy, const std::string& name, RunContext& context) {
    if (!copy.spintaxError) {
        return false;
    }
    if (copy.number == 1) {  // said once for the article
        context.AddProblemLine(SpintaxNotProcessedMessage(name, *copy.spintaxError));
        context.ServiceUserInterface();
    }
    return true;
}

void ShowCopy(PreparedCopy copy, const std::string& name, RunContext& context) {
    if (ShowInvalidSpintax(copy, name, context) || copy.vanished) {
        return;
    }
    ShowCreatingCopy(copy.number, name, context);
    if (copy.readError) {
        std::rethrow_exception(copy.readError);
    }
    ShowChangingWords(copy.drawn.toChange, copy.drawn.wordCount, copy.drawn.percentage, context);
    FinishCopy(copy, 0, context);
}

}  // namespace pf
