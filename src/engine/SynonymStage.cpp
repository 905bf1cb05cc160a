#include "engine/SynonymStage.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/OrderedWork.h"
#include "engine/RunBeside.h"
#include "engine/RunMessages.h"
#include "engine/SpintaxArticle.h"
#include "engine/SynonymCopy.h"

namespace pf {

namespace {

// Prepared copies waiting to be shown, at most: enough to keep every worker busy while this
// thread writes, few enough that the memory they hold stays small.
constexpr std::size_t kCopiesPerWorker = 4;
constexpr std::uintmax_t kBytesPerWorker = 8u << 20;

// One step of the stage in run order.
struct Step {
    enum class Kind { Copy, Spintax, Closing, Error, UnusableList };
    Kind kind = Kind::Closing;
    std::size_t input = 0;  // the article's place among the inputs
    std::shared_ptr<const SynonymArticle> article;
    PreparedCopy copy;
    PreparedSpintax spintax;
    std::uintmax_t bytes = 0;  // what the copy is expected to hold in memory
    std::exception_ptr error;
    UnusableSynonymList unusable = UnusableSynonymList::Missing;
};

class SynonymStage {
public:
    SynonymStage(const JobSettings& settings, const std::vector<std::string>& inputs,
                 RunContext& context)
        : settings_(settings),
          inputs_(inputs),
          context_(context),
          maxCopies_(kCopiesPerWorker * context.Workers()),
          maxBytes_(kBytesPerWorker * context.Workers()),
          work_(context.Workers()) {}

    void Run() {
        while (true) {
            Fill();
            if (work_.Pending() == 0) {
                return;
            }
            Step step = work_.TakeNext([this] { context_.WaitForWork(); });
            if (step.kind == Step::Kind::Copy) {
                --copiesInFlight_;
                bytesInFlight_ -= step.bytes;
            }
            if (Show(step)) {
                return;
            }
        }
    }

private:
    // Shows one step; true when a stop ends the stage there.
    bool Show(Step& step) {
        switch (step.kind) {
            case Step::Kind::Error:
                std::rethrow_exception(step.error);
            case Step::Kind::Copy:
                if (context_.Stopped()) {
                    CloseStopped(step.input);
                    return true;
                }
                ShowCopy(step.copy, step.article->Name(), context_);
                NoteShortfall(step);
                return false;
            case Step::Kind::Spintax:
                if (context_.Stopped()) {
                    CloseStopped(step.input);
                    return true;
                }
                ShowSpintax(step.spintax, step.article->Name(), context_);
                return false;
            case Step::Kind::UnusableList:
                if (!context_.Stopped()) {
                    context_.AddLogLine(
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
                context_.AddLogLine(kCompletedMessage);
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
        const auto replaced = static_cast<std::int64_t>(drawn.replacements.size());
        if (replaced >= drawn.toChange || drawn.abandoned || context_.Stopped()) {
            return;
        }
        SynonymListFindings& findings = context_.SynonymFindings();
        ++findings.shortCopies;
        if (lastShortInput_ != step.input) {
            lastShortInput_ = step.input;
            findings.wordsTried += drawn.wordCount;
            findings.wordsReplaced += replaced;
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
            work_.SubmitResult(std::move(note));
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
                if (!Open()) {
                    return;
                }
            }
            if (article_->MakesCopies() && nextCopy_ <= article_->Copies()) {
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
            work_.SubmitResult(std::move(closing));
            article_.reset();
            ++next_;
        }
    }

    // Takes the next input as the current article; false when its lists cannot be read (the
    // error is the stage's last step).
    bool Open() {
        articleNumber_ = context_.NextSynonymArticle();
        // One look at each file for all the checks of this article.
        const WordListStamps lists =
            StampsOf(settings_.SynonymListPath, context_.IgnoredKeywordsFile());
        CheckList(lists.synonyms);
        const FileStamp article = StampOf(inputs_[next_]);
        try {
            const auto open = [this, &lists, &article, input = inputs_[next_]] {
                return std::make_shared<const SynonymArticle>(settings_, input, context_, lists,
                                                              article);
            };
            // A list read anew can take a while: the window stays responsive meanwhile.
            const bool reads = context_.WordLists().NeedsReading(lists);
            article_ = reads ? RunBeside(context_, open) : open();
        } catch (...) {
            Step error;
            error.kind = Step::Kind::Error;
            error.input = next_;
            error.error = std::current_exception();
            work_.SubmitResult(std::move(error));
            next_ = inputs_.size();
            return false;
        }
        nextCopy_ = 1;
        // The article's text and words, and the copy: about four times the file.
        copyBytes_ = article.size * 4;
        return true;
    }

    // The article's spintax, after its copies.
    void SubmitSpintax() {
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
        work_.Submit([article = article_, input = next_, number = articleNumber_, n,
                      bytes = copyBytes_, &context = context_](std::size_t) {
            Step step;
            step.kind = Step::Kind::Copy;
            step.input = input;
            step.bytes = bytes;
            step.article = article;
            if (context.Stopped()) {
                step.copy.drawn.abandoned = true;  // never shown: the stop is seen first
                return step;
            }
            FastRandom own(0);
            RandomSource& random =
                context.RandomFor(own, kSynonymDraws, number, static_cast<std::uint64_t>(n));
            step.copy = article->Prepare(n, random, context.StopRequested);
            return step;
        });
    }

    const JobSettings& settings_;
    const std::vector<std::string>& inputs_;
    RunContext& context_;
    const std::size_t maxCopies_;
    const std::uintmax_t maxBytes_;
    std::size_t next_ = 0;
    std::shared_ptr<const SynonymArticle> article_;
    std::uint64_t articleNumber_ = 0;
    int nextCopy_ = 1;
    std::uintmax_t copyBytes_ = 0;
    std::size_t copiesInFlight_ = 0;
    std::uintmax_t bytesInFlight_ = 0;
    bool unusableListSeen_ = false;
    std::optional<std::size_t> lastShortInput_;
    // Last, so that its workers stop before the rest goes.
    OrderedWork<Step> work_;
};

}  // namespace

void ReplaceSynonymsOfAll(const JobSettings& settings, const std::vector<std::string>& inputs,
                          RunContext& context) {
    SynonymStage stage(settings, inputs, context);
    stage.Run();
}

}  // namespace pf
