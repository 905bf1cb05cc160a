#pragma once

// One copy of the synonym replacement, in two halves. PrepareCopy does the work (reading the
// article once for all its copies, drawing the words and their synonyms, producing the copy's
// bytes) and touches nothing the user sees, so it can run on any thread. ShowCopy then does on
// the run's own thread what the user sees, in run order: the log lines, the gauge, the stop
// checks, and the file put in place whole, or the error at the point it belongs to.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/AtomicFileWriter.h"
#include "common/Encoding.h"
#include "common/Random.h"
#include "engine/JobSettings.h"
#include "engine/RunContext.h"
#include "engine/Spintax.h"
#include "engine/WordListCache.h"
#include "lexicon/EnglishDictionary.h"
#include "lexicon/JudgedChoices.h"
#include "wordlists/IgnoredKeywords.h"
#include "wordlists/SynonymGroups.h"

namespace pf {

// A longer article's copies are drawn and written piece by piece, each piece about this long,
// so that a copy's memory stays small and its progress shows whatever the article's size. A
// shorter article is one piece: its words are drawn from all of it at once.
inline constexpr std::size_t kPieceBytes = 512u << 10;

// Where the pieces of a text end: each just after the last space within kPieceBytes of its
// start (after the first space beyond, for a longer word), the last one at the text's end.
std::vector<std::size_t> PieceEnds(std::string_view text);

// An article as its copies read it: the lines each ended by CR LF, and its words.
struct ArticleWords {
    TextEncoding encoding = TextEncoding::Utf8;  // decided from the whole article
    // How the article's file holds its text (see common/ByteOrderMark.h): its copies are
    // written so too.
    ByteOrderMark mark = ByteOrderMark::None;
    std::string text;
    // Views into `text`. From the synonym list, the pieces between single spaces; from the
    // dictionary, the runs of characters between blanks and line breaks. Empty when the
    // article comes in pieces.
    std::vector<std::string_view> words;
    // Where the pieces of an article in pieces end in `text` (each but the last just after a
    // space, so that no word is cut); empty for an article of one piece.
    std::vector<std::size_t> pieceEnds;
    // Of each piece, the words a copy can replace, counted once for all copies: a copy then
    // shares its words out among the pieces as one draw over the whole article would.
    std::vector<std::int64_t> replaceableInPiece;
    // Of an article in pieces, the words that are keywords to ignore (what a short list's
    // coverage is told with).
    std::int64_t ignoredWords = 0;
    std::int64_t wordCount = 0;
    // What the dictionary may put in place of each word, and the dictionary it reads; null
    // when it is not used. An article in pieces has the dictionary but no language: each
    // piece is read when a copy comes to it, so that a long article's reading never takes
    // more memory than a piece's.
    std::shared_ptr<const EnglishDictionary> dictionary;
    std::shared_ptr<const TextReplacements> language;
    // The language model's judge of the candidates; null when none is used.
    std::shared_ptr<const ContextJudge> judge;
    std::shared_ptr<const IgnoredKeywords> ignored;  // what a piece's reading leaves alone
    // With a judge, the list a piece's reading asks, and what it may put in place of each
    // word as judged in the word's sentence (null without a judge or without the list).
    std::shared_ptr<const SynonymGroups> groups;
    std::shared_ptr<const JudgedChoices> listChoices;
};

// The words of `piece` (its text a piece of `article`'s), read as the article's are: the
// list's words, or the dictionary's with their replacements; with a judge, the list's
// candidates judged in their sentences.
void ReadPiece(ArticleWords& piece, const ArticleWords& article, bool keepCase);

// Where a copy's replacements come from.
struct ReplacementSources {
    SynonymSource source = SynonymSource::List;
    const SynonymGroups* groups = nullptr;  // null when the list is not used
    const IgnoredKeywords* ignored = nullptr;
};

// What one copy drew, before anything is shown.
struct DrawnCopy {
    std::int64_t wordCount = 0;
    int percentage = 0;
    std::int64_t toChange = 0;
    // Position and new word of every replacement, in the order of the turns that made them
    // (none kept for a copy drawn in pieces).
    std::vector<std::pair<std::size_t, std::string>> replacements;
    std::int64_t replaced = 0;
    // Drawn and written piece by piece: the copy's file holds it whole, with the
    // replacements made before a stop; there is nothing to render again.
    bool streamed = false;
    // The turn that found no position left to try (and logs the shortfall); 0 when none did.
    std::int64_t shortfallTurn = 0;
    // Set when the stop flag ended the drawing early.
    bool abandoned = false;
};

// What the worker making a copy has done so far, so that the run's thread shows the copy's
// lines and gauge while it is being made. The worker reports; the run's thread reads.
class CopyProgress {
public:
    // The article is read: the numbers of its ": Changing" line.
    void Counted(std::int64_t words, std::int64_t toChange, int percentage) {
        words_ = words;
        toChange_ = toChange;
        percentage_ = percentage;
        Notify(counted_);
    }
    void Replaced(std::int64_t count) { replaced_.store(count, std::memory_order_relaxed); }
    void Done() { Notify(done_); }

    bool IsCounted() const { return counted_.load(std::memory_order_acquire); }
    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    std::int64_t Words() const { return words_; }  // once counted
    std::int64_t ToChange() const { return toChange_; }
    int Percentage() const { return percentage_; }
    std::int64_t ReplacedSoFar() const { return replaced_.load(std::memory_order_relaxed); }

    // Wait until the article is counted (or the copy done), or until the copy is done, at
    // most for `most`.
    void WaitUntilCounted(std::chrono::milliseconds most) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, most, [this] { return IsCounted() || IsDone(); });
    }
    void WaitUntilDone(std::chrono::milliseconds most) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, most, [this] { return IsDone(); });
    }

    // Who has the copy: the run's thread once it shows the copy's first line, or its worker
    // when a stop came before (the copy is then never shown). Each returns false when the
    // other was first.
    bool ClaimForShowing() { return Claim(kShown); }
    bool ClaimForDropping() { return Claim(kDropped); }

private:
    static constexpr int kOpen = 0, kShown = 1, kDropped = 2;

    bool Claim(int as) {
        int open = kOpen;
        return owner_.compare_exchange_strong(open, as) || open == as;
    }
    void Notify(std::atomic<bool>& flag) {
        {
            const std::lock_guard lock(mutex_);
            flag.store(true, std::memory_order_release);
        }
        changed_.notify_all();
    }

    std::int64_t words_ = 0;
    std::int64_t toChange_ = 0;
    int percentage_ = 0;
    std::atomic<bool> counted_{false};
    std::atomic<bool> done_{false};
    std::atomic<std::int64_t> replaced_{0};
    std::atomic<int> owner_{kOpen};
    std::mutex mutex_;
    std::condition_variable changed_;
};

struct PreparedCopy {
    int number = 0;
    std::shared_ptr<const ArticleWords> article;
    DrawnCopy drawn;
    std::string path;  // where the copy goes
    // The article could not be read: the error follows the copy's first log line.
    std::exception_ptr readError;
    // The copy's path is not one the output folder can take.
    std::exception_ptr pathError;
    // A copy drawn in pieces could not be written; raised where its file is put in place.
    std::exception_ptr writeError;
    // The article holds spintax that is not valid: no copy of it is made.
    std::optional<SpintaxError> spintaxError;
    // The article was removed since the run began: no copy of it is made, nothing is said.
    bool vanished = false;
    // The copy with every replacement, made beside the run's thread: its bytes, which the
    // run's queue writes, or for a copy drawn in pieces the temporary file its worker wrote
    // (a copy never shown takes it with it).
    std::optional<std::string> bytes;
    std::unique_ptr<AtomicFileWriter> file;
};

// The article of one call of the synonym replacement, with what its copies share: the lists,
// the settings and the text, read once by whichever copy needs it first.
class SynonymArticle {
public:
    // Decides on the run's thread whether the article gets copies (a level, an existing list
    // and an existing article) and takes the lists from the run's cache. Throws FileError when a
    // list cannot be read.
    SynonymArticle(const JobSettings& settings, std::string path, RunContext& context);
    // The same with the stamps of the lists and of the article already taken.
    // Its copies go into `outputFolder` when one is given (an article of a name another one
    // has too), else into the settings' output folder.
    SynonymArticle(const JobSettings& settings, std::string path, RunContext& context,
                   const WordListStamps& lists, const FileStamp& article,
                   std::string outputFolder = {});

    bool MakesCopies() const { return makesCopies_; }
    // Whether the article's text has been read and any spintax in it checked (by whichever of
    // its copies came first), and whether that spintax is not valid: then no copy is made.
    bool SpintaxChecked() const {
        return spintaxCheck_.load(std::memory_order_acquire) != kSpintaxUnchecked;
    }
    bool SpintaxInvalid() const {
        return spintaxCheck_.load(std::memory_order_acquire) == kSpintaxInvalid;
    }
    // Whether the article was gone when its text was to be read (removed since the run began):
    // it then gets no copy, as an article missing from the start.
    bool Vanished() const { return spintaxCheck_.load(std::memory_order_acquire) == kVanished; }
    // Whether, once checked, the article is spintax: each copy then spins a version of its own.
    bool SpinsEachCopy() const {
        return spintaxCheck_.load(std::memory_order_acquire) == kSpintaxValid;
    }
    const std::string& Name() const { return name_; }
    int Copies() const { return copies_; }

    // Makes copy n, drawing from `random`, reporting to `progress` when one is given. Safe to
    // call from several threads at once.
    PreparedCopy Prepare(int n, RandomSource& random, const std::atomic<bool>& stop,
                         CopyProgress* progress = nullptr) const;

    // What the article's spintax is made of: the words every copy starts from, none for an
    // article that is spintax itself (each copy spins its own) or whose spintax is not valid.
    // Throws FileError when the article cannot be read.
    struct SpintaxStart {
        std::shared_ptr<const ArticleWords> words;
        bool invalid = false;
        bool vanished = false;
    };
    SpintaxStart StartOfSpintax() const {
        const Start& start = ReadStart();
        return {start.words, start.error.has_value(), start.vanished};
    }
    ReplacementSources Sources() const { return {source_, groups_.get(), ignored_.get()}; }
    bool KeepCase() const { return keepCase_; }
    const std::string& OutputFolder() const { return outputFolder_; }

private:
    // The article as its copies start from it: the words every copy shares, or the spintax
    // each copy spins first (or why it cannot).
    struct Start {
        std::shared_ptr<const ArticleWords> words;
        std::optional<Spintax> spintax;
        std::optional<SpintaxError> error;
        bool vanished = false;
        ByteOrderMark mark = ByteOrderMark::None;
    };
    const Start& ReadStart() const;
    std::shared_ptr<const ArticleWords> MakeWords(std::string bytes, ByteOrderMark mark) const;

    std::string path_;
    std::string name_;
    std::string outputFolder_;
    int percentage_ = 0;
    int copies_ = 0;
    bool keepCase_ = false;
    bool makesCopies_ = false;
    bool spinsSpintax_ = false;  // the inputs are source articles, not a swap's articles
    SynonymSource source_ = SynonymSource::List;
    std::shared_ptr<const SynonymGroups> groups_;
    std::shared_ptr<const EnglishDictionary> dictionary_;
    std::shared_ptr<const ContextJudge> judge_;
    std::shared_ptr<const IgnoredKeywords> ignored_;
    mutable std::mutex startMutex_;
    mutable std::optional<Start> start_;
    static constexpr int kSpintaxUnchecked = 0, kSpintaxValid = 1, kSpintaxInvalid = 2,
                         kNoSpintax = 3, kVanished = 4;
    mutable std::atomic<int> spintaxCheck_{kSpintaxUnchecked};
};

// The drawing of one copy: the turns of the replacement, as many as toChange, each trying
// positions until one word is replaced or none is left. Checks `stop` only to give up early.
DrawnCopy DrawCopy(const ArticleWords& article, int percentage, bool keepCase,
                   const ReplacementSources& sources, RandomSource& random,
                   const std::atomic<bool>& stop, CopyProgress* progress = nullptr);

// The same for an article in pieces, written piece by piece through `write`. One draw over
// the whole article replaces a uniformly chosen set of its replaceable words (or all of them
// when they are too few); so here the words to change are first shared out among the pieces
// as that draw would share them (by their replaceable words), then each piece draws its share
// from its own words. After a stop the rest of the article is written as it stands.
DrawnCopy DrawCopyInPieces(const ArticleWords& article, int percentage, bool keepCase,
                           const ReplacementSources& sources, RandomSource& random,
                           const std::atomic<bool>& stop, CopyProgress* progress,
                           const std::function<void(std::string_view)>& write);

// Counts, for an article in pieces, the replaceable words of each piece and the keywords to
// ignore among its words.
void CountReplaceableInPieces(ArticleWords& article, bool keepCase,
                              const ReplacementSources& sources);

// The article with the first `kept` replacements put in place of their words, the text
// between the words as it stands; "a" and "an" before a word the dictionary replaced agree
// with the new word.
std::string RenderCopy(const ArticleWords& article,
                       const std::vector<std::pair<std::size_t, std::string>>& replacements,
                       std::size_t kept);

// Shows copy `copy` of the article named `name` as a run on one thread would, and puts its
// file in place (appending it to SynonymOutputs). A stop met during the turns writes the copy
// with the replacements of the turns before it. Rethrows the copy's error after the log lines
// that come before it.
void ShowCopy(PreparedCopy copy, const std::string& name, RunContext& context);

// For a copy of an article whose spintax is not valid: logs that the article is not processed
// (with its first copy, so once) and returns true; false for any other copy.
bool ShowInvalidSpintax(const PreparedCopy& copy, const std::string& name, RunContext& context);

// The parts of ShowCopy, for showing a copy while it is being made: its first line; its
// ": Changing" line with the gauge set to its turns; and, once the copy is made, its turns
// after the first `shownTurns` (which were shown as they were drawn), its file put in place.
void ShowCreatingCopy(int number, const std::string& name, RunContext& context);
void ShowChangingWords(std::int64_t toChange, std::int64_t words, int percentage,
                       RunContext& context);
void FinishCopy(PreparedCopy& copy, std::int64_t shownTurns, RunContext& context);

}  // namespace pf
