#include "engine/SynonymStage.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>

#include "engine/OrderedWork.h"
#include "engine/OutputPath.h"
#include "engine/ReplaceSynonyms.h"
#include "engine/RunMessages.h"
#include "engine/SpintaxArticle.h"
#include "engine/SynonymCopy.h"

namespace pf {

namespace {

// Prepared copies waiting to be shown, at most: enough to keep every worker busy while this
// thread writes, few enough that the memory they hold stays small.
constexpr std::size_t kCopiesPerWorker = 4;
constexpr std::uintmax_t kBytesPerWorker = 8u << 20;

// Which inputs may lie where an earlier input's copy is written. The output folder can be an
// input folder: then a later article, or a word list, can be the copy of an earlier one, and a
// run on one thread reads it only after that copy has replaced it.
class CopyTargets {
public:
    CopyTargets(const std::set<std::string>& outputFolders, int copies, bool spintax)
        : copies_(copies), spintax_(spintax) {
        for (const std::string& folder : outputFolders) {
            outputs_.insert(Resolved(folder));
        }
    }

    // The name of the article whose copies (or spintax) may be written at `path`, if any.
    std::optional<std::string> WrittenBy(const std::string& path) {
        const std::string name = FileNameOf(path);
        std::optional<std::string> writer;
        if (std::optional<CopyOrigin> origin = CopyOriginOf(name);
            origin && origin->copyNumber <= copies_) {
            writer = std::move(origin->articleName);
        } else if (spintax_) {
            writer = SpintaxOrigin(name);
        }
        if (!writer || !InOutputFolder(path)) {
            return std::nullopt;
        }
        return writer;
    }

private:
    // Two spellings of one folder ("out", "./out/", a link to it) resolve alike.
    static std::filesystem::path Resolved(const std::filesystem::path& folder) {
        std::error_code error;
        const std::filesystem::path absolute =
            std::filesystem::absolute(folder.empty() ? "." : folder, error);
        std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
        return error ? absolute.lexically_normal() : resolved;
    }

    bool InOutputFolder(const std::string& path) {
        const std::string folder = std::filesystem::path(path).parent_path().string();
        auto known = folders_.find(folder);
        if (known == folders_.end()) {
            known = folders_.emplace(folder, outputs_.contains(Resolved(folder))).first;
        }
        return known->second;
    }

    // "x.txt" for "x spintax.txt", "README" for "README spintax".
    static std::optional<std::string> SpintaxOrigin(const std::string& name) {
        constexpr std::string_view kMark = " spintax";
        const std::size_t dot = name.rfind('.');
        const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
        if (stem.size() <= kMark.size() || !stem.ends_with(kMark)) {
            return std::nullopt;
        }
        std::string article = stem.substr(0, stem.size() - kMark.size()) +
                              (dot == std::string::npos ? "" : name.substr(dot));
        return SpintaxFileName(article) == name ? std::optional(article) : std::nullopt;
    }

    std::set<std::filesystem::path> outputs_;  // where copies are written
    const int copies_;
    const bool spintax_;
    std::map<std::string, bool> folders_;
};

// For each input, whether it must wait, before it is read, until every copy shown ahead of it
// is in place: an earlier article's copy may replace it, or replace a word list it reads.
std::vector<char> InputsWaitingForEarlierCopies(const JobSettings& settings,
                                                const std::vector<std::string>& inputs,
                                                const std::filesystem::path& ignoredKeywords,
                                                const std::vector<ArticleOutput>& outputs) {
    std::set<std::string> folders = {settings.OutputFolder};
    for (const ArticleOutput& output : outputs) {
        folders.insert(output.folder);
    }
    CopyTargets targets(folders, settings.Copies, settings.WriteSpintax);
    std::unordered_set<std::string> listWriters;
    for (const std::string& list : {settings.SynonymListPath, ignoredKeywords.string()}) {
        if (std::optional<std::string> writer = targets.WrittenBy(list)) {
            listWriters.insert(std::move(*writer));
        }
    }
    std::vector<char> waits(inputs.size(), 0);
    std::unordered_set<std::string> namesBefore;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (i > 0 && listWriters.contains(FileNameOf(inputs[i - 1]))) {
            waits[i] = 1;
        }
        if (!waits[i] && !namesBefore.empty()) {
            const std::optional<std::string> writer = targets.WrittenBy(inputs[i]);
            waits[i] = writer && namesBefore.contains(*writer) ? 1 : 0;
        }
        namesBefore.insert(FileNameOf(inputs[i]));
    }
    return waits;
}

// The keywords to ignore among an article's words (an article in pieces counted them when it
// was read).
std::int64_t IgnoredWordsOf(const ArticleWords& article, const ReplacementSources& sources) {
    if (!article.pieceEnds.empty() || sources.ignored == nullptr) {
        return article.ignoredWords;
    }
    std::int64_t ignored = 0;
    for (const std::string_view word : article.words) {
        ignored +=
            sources.ignored->IsIgnoredWord(CleanWord(word, article.encoding), article.encoding) ? 1
                                                                                                : 0;
    }
    return ignored;
}

// One step of the stage in run order.
struct Step {
    enum class Kind { Copy, Spintax, Closing, Error, UnusableList, Note };
    Kind kind = Kind::Closing;
    std::size_t input = 0;  // the article's place among the inputs
    std::shared_ptr<const SynonymArticle> article;
    PreparedCopy copy;
    PreparedSpintax spintax;
    std::uintmax_t bytes = 0;  // what the copy is expected to hold in memory
    std::exception_ptr error;
    UnusableSynonymList unusable = UnusableSynonymList::Missing;
    std::string note;  // a line to log in its place (Kind::Note)
};

class SynonymStage {
public:
    SynonymStage(const JobSettings& settings, const std::vector<std::string>& inputs,
                 RunContext& context, std::vector<ArticleOutput> outputs)
        : settings_(settings),
          inputs_(inputs),
          outputs_(std::move(outputs)),
          context_(context),
          maxCopies_(kCopiesPerWorker * context.Workers()),
          maxBytes_(kBytesPerWorker * context.Workers()),
          waitsForEarlierCopies_(InputsWaitingForEarlierCopies(
              settings, inputs, context.IgnoredKeywordsFile(), outputs_)),
          progressAtStart_(context.Progress().Done()),
          copiesPerArticle_(
              settings.ReplacementLevel && *settings.ReplacementLevel == 0 ? 0 : settings.Copies),
          work_(context.Workers()) {}

    void Run() {
        while (true) {
            Fill();
            if (work_.Pending() == 0) {
                return;
            }
            Upcoming next = std::move(upcoming_.front());
            upcoming_.pop_front();
            if (next.progress ? ShowCopyWhileMade(next) : Show(TakeStep())) {
                return;
            }
        }
    }

private:
    static constexpr std::chrono::milliseconds kWaitSlice{5};

    // A step as the run's thread knows it before its work is done: a copy's progress, so that
    // the copy is shown while it is being made.
    struct Upcoming {
        std::shared_ptr<CopyProgress> progress;  // null for a step that is not a copy
        std::size_t input = 0;
        int number = 0;
        std::shared_ptr<const SynonymArticle> article;
    };

    // However a copy's work ends (an exception included), the run's thread stops waiting for
    // it.
    struct DoneWhenLeft {
        CopyProgress& progress;
        ~DoneWhenLeft() { progress.Done(); }
    };

    Step TakeStep() {
        Step step = work_.TakeNext();
        if (step.kind == Step::Kind::Copy) {
            --copiesInFlight_;
            bytesInFlight_ -= step.bytes;
        }
        return step;
    }

    void SubmitResult(Step step) {
        upcoming_.emplace_back();
        work_.SubmitResult(std::move(step));
    }

    // Shows a copy as one thread making it would: its first line when its turn comes, its
    // ": Changing" line once its worker has read the article, the gauge as the worker draws.
    // A stop before the first line drops the copy; a stop after it writes the copy with what
    // was drawn. True when a stop ends the stage there.
    bool ShowCopyWhileMade(const Upcoming& copy) {
        CopyProgress& progress = *copy.progress;
        // Whether the article gets copies is known once its text is read: one whose spintax is
        // not valid says so in place of its first copy's lines, and its other copies show
        // nothing. Reading the text is quick; the dictionary's work on it comes after.
        while (!copy.article->SpintaxChecked() && !progress.IsDone()) {
            progress.WaitUntilCounted(kWaitSlice);
        }
        Fill();  // the copies of a long article that waited for its reading
        if (context_.Stopped() || !progress.ClaimForShowing()) {
            CloseStopped(copy.input);
            return true;
        }
        if (copy.article->SpintaxInvalid()) {
            ShowInvalidSpintax(TakeStep().copy, copy.article->Name(), context_);
            return false;
        }
        if (copy.article->Vanished()) {
            TakeStep();  // gone since the run began: no copy, as for an article that is missing
            return false;
        }
        ShowCreatingCopy(copy.number, copy.article->Name(), context_);
        while (!progress.IsCounted() && !progress.IsDone()) {
            progress.WaitUntilCounted(kWaitSlice);
        }
        const bool counted = progress.IsCounted();
        std::int64_t shownTurns = 0;
        if (counted) {
            ShowChangingWords(progress.ToChange(), progress.Words(), progress.Percentage(),
                              context_);
            shownTurns = FollowTurns(progress);
        }
        Step step = TakeStep();
        if (step.copy.readError) {
            std::rethrow_exception(step.copy.readError);
        }
        if (!counted) {
            const DrawnCopy& drawn = step.copy.drawn;
            ShowChangingWords(drawn.toChange, drawn.wordCount, drawn.percentage, context_);
        }
        FinishCopy(step.copy, shownTurns, context_);
        NoteShortfall(step);
        return false;
    }

    // Moves the gauge turn by turn as the worker replaces words, until the copy is made or a
    // stop comes; returns the turns shown and over (a turn shown when the stop came is under
    // way: it is left to FinishCopy, which ends it without its word).
    std::int64_t FollowTurns(CopyProgress& progress) {
        std::int64_t shown = 0;
        while (!context_.Stopped()) {
            const bool done = progress.IsDone();  // before the count, which is final once done
            const std::int64_t replaced = std::min(progress.ReplacedSoFar(), progress.ToChange());
            while (shown < replaced) {
                context_.SetGaugePosition(++shown);
                context_.ServiceUserInterface();
                if (context_.Stopped()) {
                    return shown - 1;
                }
            }
            if (done) {
                break;
            }
            progress.WaitUntilDone(kWaitSlice);
        }
        return shown;
    }

    // Shows one step that is not a copy; true when a stop ends the stage there.
    bool Show(Step step) {
        switch (step.kind) {
            case Step::Kind::Error:
                std::rethrow_exception(step.error);
            case Step::Kind::Copy:
                return false;  // shown while made
            case Step::Kind::Spintax:
                if (context_.Stopped()) {
                    CloseStopped(step.input);
                    return true;
                }
                ShowSpintax(step.spintax, step.article->Name(), context_);
                return false;
            case Step::Kind::Note:
                if (!context_.Stopped()) {
                    context_.AddLogLine(step.note);
                    context_.ServiceUserInterface();
                }
                return false;
            case Step::Kind::UnusableList:
                if (!context_.Stopped()) {
                    context_.AddProblemLine(
                        UnusableSynonymListMessage(settings_.SynonymListPath, step.unusable,
                                                   settings_.Source == SynonymSource::Both));
                    context_.ServiceUserInterface();
                    context_.SynonymFindings().listUnusable = true;
                }
                return false;
            case Step::Kind::Closing:
                if (context_.Stopped()) {
                    CloseStopped(step.input);
                    return true;
                }
                if (step.input + 1 == inputs_.size()) {
                    context_.FinishFiles();  // the stage's files in place before its end
                }
                context_.AddLogLine(kCompletedMessage);
                // An article that got fewer copies (missing, left out) still counts whole.
                context_.WhenFilesPlaced(
                    [&context = context_,
                     through = progressAtStart_ +
                               static_cast<std::int64_t>(step.input + 1) * copiesPerArticle_] {
                        context.Progress().CompleteThrough(through);
                    });
                context_.ServiceUserInterface();
                return false;
        }
        return false;
    }

    // A copy short of its level tried every word of its article (a turn ends without a word
    // only when none is left to try), so it tells how much of the article the list covers. The
    // article's words count once, however many of its copies fell short.
    void NoteShortfall(const Step& step) {
        const DrawnCopy& drawn = step.copy.drawn;
        const std::int64_t replaced = drawn.replaced;
        if (replaced >= drawn.toChange || drawn.abandoned || context_.Stopped()) {
            return;
        }
        SynonymListFindings& findings = context_.SynonymFindings();
        ++findings.shortCopies;
        if (lastShortInput_ != step.input) {
            lastShortInput_ = step.input;
            findings.wordsTried += drawn.wordCount;
            findings.wordsReplaced += replaced;
            if (step.copy.article) {
                findings.wordsIgnored +=
                    IgnoredWordsOf(*step.copy.article, step.article->Sources());
            }
        }
    }

    // A list that gives nothing to replace with is said once a run, before the first article
    // that finds it so. The dictionary alone needs no list.
    void CheckList(const FileStamp& list) {
        if (unusableListSeen_ || settings_.Source == SynonymSource::Dictionary) {
            return;
        }
        std::optional<UnusableSynonymList> why;
        if (!list.exists) {
            why = UnusableSynonymList::Missing;
        } else if (!list.regular) {
            why = UnusableSynonymList::NotAFile;
        } else if (list.size == 0) {
            why = UnusableSynonymList::Empty;
        }
        if (why) {
            unusableListSeen_ = true;
            Step note;
            note.kind = Step::Kind::UnusableList;
            note.input = next_;
            note.unusable = *why;
            SubmitResult(std::move(note));
        }
    }

    // After a stop every article from `first` on ends with its closing line alone.
    void CloseStopped(std::size_t first) {
        for (std::size_t input = first; input < inputs_.size(); ++input) {
            context_.AddLogLine(kStoppedMessage);
            context_.ServiceUserInterface();
        }
    }

    // Hands out work until enough is in flight: copies of the current article, then its closing
    // step, then the next article.
    void Fill() {
        while (true) {
            if (!article_) {
                if (next_ >= inputs_.size()) {
                    return;
                }
                if (waitsForEarlierCopies_[next_] && work_.Pending() > 0) {
                    return;  // opened once every step before it has been shown
                }
                if (!Open()) {
                    return;
                }
            }
            if (article_->MakesCopies() && nextCopy_ <= article_->Copies()) {
                if (nextCopy_ > 1 && inPieces_ && !spinCounted_) {
                    // What a copy of a long article holds is known once the first copy has
                    // read it: a copy of spintax also holds its own version, whole.
                    if (!article_->SpintaxChecked()) {
                        return;
                    }
                    if (article_->SpinsEachCopy()) {
                        copyBytes_ += articleBytes_;
                    }
                    spinCounted_ = true;
                }
                if (copiesInFlight_ > 0 &&
                    (copiesInFlight_ >= maxCopies_ || bytesInFlight_ >= maxBytes_)) {
                    return;
                }
                SubmitCopy(nextCopy_++);
                continue;
            }
            if (settings_.WriteSpintax && article_->MakesCopies()) {
                SubmitSpintax();
            }
            Step closing;
            closing.input = next_;
            SubmitResult(std::move(closing));
            article_.reset();
            ++next_;
        }
    }

    // Takes the next input as the current article; false when its lists cannot be read (the
    // error is the stage's last step).
    bool Open() {
        if (waitsForEarlierCopies_[next_]) {
            context_.FinishFiles();
        }
        articleNumber_ = context_.NextSynonymArticle();
        // One look at each file for all the checks of this article.
        const WordListStamps lists =
            StampsOf(settings_.SynonymListPath, context_.IgnoredKeywordsFile());
        CheckList(lists.synonyms);
        const FileStamp article = StampOf(inputs_[next_]);
        const ArticleOutput& output = outputs_[next_];
        try {
            article_ = std::make_shared<const SynonymArticle>(settings_, inputs_[next_], context_,
                                                              lists, article, output.folder);
            if (!output.movedMessage.empty() && article_->MakesCopies()) {
                MakeOutputFolder(output.folder);
                Step note;
                note.kind = Step::Kind::Note;
                note.input = next_;
                note.note = output.movedMessage;
                SubmitResult(std::move(note));
            }
        } catch (...) {
            Step error;
            error.kind = Step::Kind::Error;
            error.input = next_;
            error.error = std::current_exception();
            SubmitResult(std::move(error));
            next_ = inputs_.size();
            return false;
        }
        nextCopy_ = 1;
        // The article's text and words, and the copy: about four times the file; a long
        // article is drawn in pieces, each costing about twelve times its size. A long article
        // of spintax is drawn in pieces too, but each of its copies also holds its own spun
        // version whole while it is made: that is counted once the first copy has read it.
        inPieces_ = article.size > kPieceBytes;  // with the list or the dictionary
        articleBytes_ = article.size;
        copyBytes_ = inPieces_ ? kPieceBytes * 12 : article.size * 4;
        spinCounted_ = false;
        return true;
    }

    // The article's spintax, after its copies.
    void SubmitSpintax() {
        upcoming_.emplace_back();
        work_.Submit([article = article_, input = next_](std::size_t) {
            Step step;
            step.kind = Step::Kind::Spintax;
            step.input = input;
            step.article = article;
            step.spintax = PrepareSpintax(*article);
            return step;
        });
    }

    void SubmitCopy(int n) {
        ++copiesInFlight_;
        bytesInFlight_ += copyBytes_;
        auto progress = std::make_shared<CopyProgress>();
        upcoming_.push_back({progress, next_, n, article_});
        work_.Submit([article = article_, input = next_, number = articleNumber_, n,
                      bytes = copyBytes_, progress, &context = context_](std::size_t) {
            const DoneWhenLeft done{*progress};
            Step step;
            step.kind = Step::Kind::Copy;
            step.input = input;
            step.bytes = bytes;
            step.article = article;
            if (context.Stopped() && progress->ClaimForDropping()) {
                step.copy.drawn.abandoned = true;  // never shown: the stop is seen first
                return step;
            }
            FastRandom own(0);
            RandomSource& random =
                context.RandomFor(own, kSynonymDraws, number, static_cast<std::uint64_t>(n));
            step.copy = article->Prepare(n, random, context.StopRequested, progress.get());
            return step;
        });
    }

    const JobSettings& settings_;
    const std::vector<std::string>& inputs_;
    const std::vector<ArticleOutput> outputs_;  // the folder of each input's copies
    RunContext& context_;
    const std::size_t maxCopies_;
    const std::uintmax_t maxBytes_;
    const std::vector<char> waitsForEarlierCopies_;
    // The job's gauge: where it stood when the stage began, and what each article adds.
    const std::int64_t progressAtStart_;
    const std::int64_t copiesPerArticle_;
    std::size_t next_ = 0;
    std::shared_ptr<const SynonymArticle> article_;
    std::uint64_t articleNumber_ = 0;
    int nextCopy_ = 1;
    std::uintmax_t copyBytes_ = 0;
    bool inPieces_ = false;
    std::uintmax_t articleBytes_ = 0;
    bool spinCounted_ = false;  // copyBytes_ counts the spun version, if there is one
    std::size_t copiesInFlight_ = 0;
    std::uintmax_t bytesInFlight_ = 0;
    bool unusableListSeen_ = false;
    std::optional<std::size_t> lastShortInput_;
    std::deque<Upcoming> upcoming_;  // in the order of the work's results
    // Last, so that its workers stop before the rest goes.
    OrderedWork<Step> work_;
};

}  // namespace

void ReplaceSynonymsOfAll(const JobSettings& settings, const std::vector<std::string>& inputs,
                          RunContext& context, const std::vector<ArticleOutput>* outputs) {
    const SettledOnExit settled(context.Commits());
    SynonymStage stage(
        settings, inputs, context,
        outputs != nullptr ? *outputs : AllInto(settings.OutputFolder, inputs.size()));
    stage.Run();
    context.FinishFiles();  // after a stop, what was written before it
}

}  // namespace pf
