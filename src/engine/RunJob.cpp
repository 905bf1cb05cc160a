#include "engine/RunJob.h"

#include <string>

#include "engine/ArticleSwap.h"
#include "engine/InsertCustomText.h"
#include "engine/SynonymStage.h"

namespace pf {

namespace {

std::vector<std::string> CheckedPaths(const std::vector<SourceArticle>& articles) {
    std::vector<std::string> paths;
    for (const SourceArticle& article : articles) {
        if (article.Checked) {
            paths.push_back(article.FullPath);
        }
    }
    return paths;
}

}  // namespace

void RunJob(const JobSettings& settings, const std::vector<SourceArticle>& articles,
            RunContext& context) {
    RunScope scope(context);
    const JobSettings job = settings;
    const std::vector<SourceArticle> sources = articles;

    if (job.Swap) {
        ArticleSwap(job, sources, context);
    }
    if (!context.Stopped() && job.Synonym) {
        const std::vector<std::string> inputs =
            job.Swap ? context.SwapOutputs : CheckedPaths(sources);
        // No stop check between articles: after a stop every remaining article adds its one
        // closing line.
        ReplaceSynonymsOfAll(job, inputs, context);
    }
    if (!context.Stopped() && job.Insert) {
        const std::vector<std::string> inputs = job.Synonym ? context.SynonymOutputs
                                                : job.Swap  ? context.SwapOutputs
                                                            : CheckedPaths(sources);
        for (const std::string& input : inputs) {
            InsertCustomText(job, input, context);
        }
    }
}

}  // namespace pf
