#include "engine/ArticleSwap.h"

#include <string>
#include <string_view>

#include "common/AtomicFileWriter.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "engine/OutputPath.h"
#include "engine/RemainingIndices.h"
#include "engine/RunMessages.h"

namespace pf {

namespace {

// Every paragraph of the checked articles in one buffer: a pool of many short lines then
// costs little more memory than its text.
class ParagraphPool {
public:
    void AddLinesOf(const std::string& path) {
        const std::string bytes = ReadFileBytes(path);
        for (const std::string& line : SplitLines(bytes)) {
            if (!IsBlankText(line)) {
                starts_.push_back(text_.size());
                text_.append(line);
            }
        }
    }

    std::size_t size() const { return starts_.size(); }

    std::string_view at(std::size_t index) const {
        const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : text_.size();
        return std::string_view(text_).substr(starts_[index], end - starts_[index]);
    }

private:
    std::string text_;
    std::vector<std::size_t> starts_;
};

void WriteArticle(const std::string& path, const ParagraphPool& pool,
                  const std::vector<std::size_t>& drawn) {
    AtomicFileWriter writer(path);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (i > 0) {
            writer.Write("\r\n\r\n");  // the empty line that separates two paragraphs
        }
        writer.Write(pool.at(drawn[i]));
    }
    if (!drawn.empty()) {
        writer.Write("\r\n");
    }
    writer.Commit();
}

}  // namespace

void ArticleSwap(const JobSettings& settings, const std::vector<SourceArticle>& articles,
                 RunContext& context) {
    context.AddLogLine(": Preparing to swap articles.");
    context.ServiceUserInterface();

    ParagraphPool pool;
    for (const SourceArticle& article : articles) {
        if (article.Checked) {
            pool.AddLinesOf(article.FullPath);
        }
    }
    const auto numParag = static_cast<std::size_t>(std::max(settings.NumParag, 0));
    if (pool.size() < numParag) {
        context.AddLogLine(NotEnoughParagraphsMessage(pool.size(), numParag));
        context.ServiceUserInterface();
    }
    context.Random().ReseedFromClock();

    // The working copy of the pool: drawn entries leave it for the rest of the article and are
    // put back afterwards, so every article draws from the whole pool without a copy of it.
    RemainingIndices working;
    working.Reset(pool.size());
    std::vector<std::size_t> drawn;
    drawn.reserve(std::min(numParag, pool.size()));

    const std::string total = ToDecimal(settings.NumArt);
    for (int k = 1; k <= settings.NumArt; ++k) {
        if (context.Stopped()) {
            break;
        }
        const std::string number = ToDecimal(k);
        context.AddLogLine(": Creating article " + number + " of " + total);
        context.ServiceUserInterface();

        drawn.clear();
        context.SetGaugeMaximum(settings.NumParag);
        context.SetGaugePosition(0);
        context.ServiceUserInterface();
        for (std::size_t p = 1; p <= numParag; ++p) {
            if (context.Stopped() || working.Count() == 0) {
                break;
            }
            context.SetGaugePosition(static_cast<std::int64_t>(p));
            context.ServiceUserInterface();
            drawn.push_back(working.TakeAt(context.Random().Below(working.Count())));
        }
        for (const std::size_t index : drawn) {
            working.Restore(index);
        }
        context.SetGaugePosition(settings.NumParag);
        context.ServiceUserInterface();

        const std::string name = settings.Keyword + number + ".txt";
        const std::string path = OutputFilePath(settings.OutputFolder, name);
        WriteArticle(path, pool, drawn);
        context.SwapOutputs.push_back(path);
        context.AddLogLine(": Saving article " + name);
    }

    context.AddLogLine(context.Stopped() ? kStoppedMessage : kCompletedMessage);
    context.ServiceUserInterface();
}

}  // namespace pf
