#include "engine/ArticleSwap.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/AtomicFileWriter.h"
#include "common/Encoding.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "engine/OrderedWork.h"
#include "engine/OutputPath.h"
#include "engine/RemainingIndices.h"
#include "engine/RunMessages.h"
#include "engine/Spintax.h"

namespace pf {

namespace {

// The letters of a paragraph beyond ASCII, by the encoding of the article it comes from.
enum class Letters : unsigned char { Ascii, Utf8, Windows1252 };

// Every paragraph of the checked articles in one buffer: a pool of many short lines then
// costs little more memory than its text.
class ParagraphPool {
public:
    // `bytes` are the article's, spun when it held spintax.
    void AddLinesOf(const std::string& bytes) {
        const Letters encoding = DetectEncoding(UpToNul(bytes)) == TextEncoding::Utf8
                                     ? Letters::Utf8
                                     : Letters::Windows1252;
        ForEachLine(bytes, [this, encoding](std::string_view line) {
            if (!IsBlankText(line)) {
                starts_.push_back(text_.size());
                letters_.push_back(IsAscii(line) ? Letters::Ascii : encoding);
                text_.append(line);
            }
        });
    }

    std::size_t size() const { return starts_.size(); }

    std::string_view at(std::size_t index) const {
        const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : text_.size();
        return std::string_view(text_).substr(starts_[index], end - starts_[index]);
    }

    Letters letters(std::size_t index) const { return letters_[index]; }

private:
    std::string text_;
    std::vector<std::size_t> starts_;
    std::vector<Letters> letters_;
};

// Whether the first `kept` drawn paragraphs hold letters of both encodings. One file holds
// one encoding, and only UTF-8 holds every letter of both.
bool MixesEncodings(const ParagraphPool& pool, const std::vector<std::size_t>& drawn,
                    std::size_t kept) {
    bool utf8 = false;
    bool windows1252 = false;
    for (std::size_t i = 0; i < kept; ++i) {
        utf8 = utf8 || pool.letters(drawn[i]) == Letters::Utf8;
        windows1252 = windows1252 || pool.letters(drawn[i]) == Letters::Windows1252;
    }
    return utf8 && windows1252;
}

// The article of the first `kept` drawn paragraphs, in UTF-8 whole when they mix encodings,
// handed to `append` piece by piece.
template <typename Append>
void EmitArticle(const ParagraphPool& pool, const std::vector<std::size_t>& drawn, std::size_t kept,
                 Append&& append) {
    const bool toUtf8 = MixesEncodings(pool, drawn, kept);
    for (std::size_t i = 0; i < kept; ++i) {
        if (i > 0) {
            append("\r\n\r\n");  // the empty line that separates two paragraphs
        }
        if (toUtf8 && pool.letters(drawn[i]) == Letters::Windows1252) {
            append(DecodeToUtf8(pool.at(drawn[i]), TextEncoding::Windows1252));
        } else {
            append(pool.at(drawn[i]));
        }
    }
    if (kept > 0) {
        append("\r\n");
    }
}

// The article of the first `kept` drawn paragraphs into the file, a long paragraph in slices,
// so that it is never copied.
void WriteArticle(AtomicFileWriter& writer, const ParagraphPool& pool,
                  const std::vector<std::size_t>& drawn, std::size_t kept) {
    constexpr std::size_t kSlice = 64u << 10;
    EmitArticle(pool, drawn, kept, [&writer](std::string_view piece) {
        for (std::size_t at = 0; at < piece.size(); at += kSlice) {
            writer.Write(piece.substr(at, kSlice));
        }
    });
}

// An article up to this long is made in memory and written by the run's queue, which then
// holds at most its batch's files beside the files they replace; a longer one is written by
// its worker, slice by slice, so that its memory stays small.
constexpr std::size_t kArticleBytesInMemory = 256u << 10;

// The article of the first `kept` drawn paragraphs, as one text.
std::string RenderArticle(const ParagraphPool& pool, const std::vector<std::size_t>& drawn,
                          std::size_t kept) {
    std::string bytes;
    EmitArticle(pool, drawn, kept, [&bytes](std::string_view piece) { bytes.append(piece); });
    return bytes;
}

// One swapped article as a worker made it.
struct DrawnArticle {
    std::vector<std::size_t> drawn;  // pool entries, in the order drawn
    // The article with all of them, made beside the run's thread: its bytes, or for a long
    // one a temporary file that Show hands over. Neither when the stop came first, or when the
    // write failed: it is then made again on the run's thread, where its error belongs.
    std::optional<std::string> bytes;
    std::unique_ptr<AtomicFileWriter> file;
    bool abandoned = false;  // the stop came first; never shown
};

// The articles of a swap, made on the run's workers and shown here one by one in order.
class SwapStage {
public:
    SwapStage(const JobSettings& settings, const ParagraphPool& pool, ByteOrderMark mark,
              RunContext& context)
        : settings_(settings),
          pool_(pool),
          mark_(mark),
          context_(context),
          paragraphsPerArticle_(
              static_cast<std::size_t>(std::max(settings.ParagraphsPerArticle, 0))),
          working_(context.Workers()),
          maxInFlight_(kArticlesPerWorker * context.Workers()),
          work_(context.Workers()) {}

    void Run() {
        const std::string total = ToDecimal(settings_.ArticlesToWrite);
        int submitted = 0;
        for (int k = 1; k <= settings_.ArticlesToWrite; ++k) {
            while (submitted < settings_.ArticlesToWrite && work_.Pending() < maxInFlight_) {
                Submit(++submitted);
            }
            DrawnArticle article = work_.TakeNext();
            if (context_.Stopped()) {
                break;
            }
            Show(k, total, article);
        }
    }

private:
    static constexpr std::size_t kArticlesPerWorker = 8;

    std::string FileNameOf(int k) const { return settings_.Keyword + ToDecimal(k) + ".txt"; }
    std::string OutputPathOf(int k) const {
        return OutputFilePath(settings_.OutputFolder, FileNameOf(k));
    }

    void Submit(int k) {
        work_.Submit([this, k](std::size_t worker) {
            DrawnArticle article;
            RemainingIndices& working = working_[worker];
            if (!primed_[worker]) {
                working.Reset(pool_.size());
                primed_[worker] = true;
            }
            FastRandom own(0);
            RandomSource& random =
                context_.RandomFor(own, kSwapDraws, static_cast<std::uint64_t>(k));
            const std::size_t count = std::min(paragraphsPerArticle_, pool_.size());
            article.drawn.reserve(count);
            for (std::size_t p = 0; p < count; ++p) {
                if (context_.Stopped()) {
                    article.abandoned = true;
                    break;
                }
                article.drawn.push_back(working.TakeAt(random.Below(working.Count())));
            }
            // Drawn entries leave the working copy for the rest of the article only: every
            // article draws from the whole pool without a copy of it.
            for (const std::size_t index : article.drawn) {
                working.Restore(index);
            }
            if (!article.abandoned) {
                std::size_t bytes = 0;
                for (const std::size_t index : article.drawn) {
                    bytes += pool_.at(index).size() + 4;
                }
                if (bytes <= kArticleBytesInMemory) {
                    article.bytes = RenderArticle(pool_, article.drawn, article.drawn.size());
                } else {
                    try {
                        auto file = std::make_unique<AtomicFileWriter>(OutputPathOf(k));
                        file->WriteTextAs(mark_);
                        WriteArticle(*file, pool_, article.drawn, article.drawn.size());
                        file->CloseWithoutSync();
                        article.file = std::move(file);
                    } catch (const std::exception&) {
                        // Written again when shown.
                    }
                }
            }
            return article;
        });
    }

    // The article's steps as the user sees them. A stop before a paragraph ends the article
    // there: it is written with the paragraphs before.
    void Show(int k, const std::string& total, DrawnArticle& article) {
        const std::string number = ToDecimal(k);
        context_.AddLogLine(": Creating article " + number + " of " + total);
        context_.ServiceUserInterface();

        context_.SetGaugeMaximum(settings_.ParagraphsPerArticle);
        context_.SetGaugePosition(0);
        context_.ServiceUserInterface();
        std::size_t kept = 0;
        for (std::size_t p = 1; p <= paragraphsPerArticle_; ++p) {
            if (context_.Stopped() || p > article.drawn.size()) {
                break;
            }
            context_.SetGaugePosition(static_cast<std::int64_t>(p));
            context_.ServiceUserInterface();
            kept = p;
        }
        context_.SetGaugePosition(settings_.ParagraphsPerArticle);
        context_.ServiceUserInterface();

        const std::string name = FileNameOf(k);
        const std::string path = OutputPathOf(k);
        if (kept < article.drawn.size() || article.abandoned || (!article.bytes && !article.file)) {
            // A stop cut the article short (what was prepared goes), or its write failed.
            article.file.reset();
            article.bytes = RenderArticle(pool_, article.drawn, kept);
        }
        if (article.bytes) {
            context_.Commits().Hand(path, std::move(*article.bytes), mark_);
        } else {
            context_.Commits().Hand(std::move(article.file));
        }
        // Said, and listed for the stages after, once the file is in place.
        context_.AddLogLine(": Saving article " + name);
        // (The stage may be gone by then: the context is not.)
        context_.WhenFilesPlaced([&context = context_, path] {
            context.SwapOutputs.push_back(path);
            context.Progress().Advance();
        });
        if (MixesEncodings(pool_, article.drawn, kept)) {
            context_.AddLogLine(MixedParagraphsInUtf8Message(name));
        }
    }

    const JobSettings& settings_;
    const ParagraphPool& pool_;
    const ByteOrderMark mark_;  // how the articles are written: see ArticleSwap
    RunContext& context_;
    const std::size_t paragraphsPerArticle_;
    // Each worker's working copy of the pool, made whole again after every article.
    std::vector<RemainingIndices> working_;
    std::vector<char> primed_ = std::vector<char>(working_.size(), 0);
    const std::size_t maxInFlight_;
    // Last, so that its workers stop before the rest goes.
    OrderedWork<DrawnArticle> work_;
};

}  // namespace

void ArticleSwap(const JobSettings& settings, const std::vector<SourceArticle>& articles,
                 RunContext& context) {
    const SettledOnExit settled(context.Commits());
    context.AddLogLine(": Preparing to swap articles.");
    context.ServiceUserInterface();

    // After a stop no article is begun, so the rest of the sources need not be read. A source
    // that holds spintax is spun once; one whose spintax is not valid stays out of the pool.
    std::vector<std::pair<std::string, SpintaxError>> notSpun;
    // The articles are written as the files of their sources are (see common/ByteOrderMark.h):
    // sources of one mark give articles of that mark; sources of several, plain UTF-8.
    std::optional<ByteOrderMark> mark;
    const ParagraphPool pool = [&articles, &context, &notSpun, &mark] {
        ParagraphPool read;
        for (std::size_t i = 0; i < articles.size(); ++i) {
            if (context.Stopped()) {
                break;
            }
            if (articles[i].Checked) {
                FastRandom own(0);
                SpintaxError error;
                TextFileContents file = ReadTextFile(articles[i].FullPath);
                mark = !mark || *mark == file.mark ? file.mark : ByteOrderMark::None;
                if (auto bytes = SpinSourceArticle(
                        std::move(file.text), context.RandomFor(own, kSpintaxDraws, i), error)) {
                    read.AddLinesOf(*bytes);
                } else {
                    notSpun.emplace_back(FileNameOf(articles[i].FullPath), error);
                }
            }
        }
        return read;
    }();
    for (const auto& [name, error] : notSpun) {
        context.AddProblemLine(SpintaxNotProcessedMessage(name, error));
        context.ServiceUserInterface();
    }
    const auto paragraphsPerArticle =
        static_cast<std::size_t>(std::max(settings.ParagraphsPerArticle, 0));
    if (pool.size() < paragraphsPerArticle && !context.Stopped()) {
        context.AddLogLine(NotEnoughParagraphsMessage(pool.size(), paragraphsPerArticle));
        context.ServiceUserInterface();
    }
    SwapStage(settings, pool, mark.value_or(ByteOrderMark::None), context).Run();
    context.FinishFiles();

    context.AddLogLine(context.Stopped() ? kStoppedMessage : kCompletedMessage);
    context.ServiceUserInterface();
}

}  // namespace pf
