#include "engine/RunJob.h"

#include <filesystem>
#include <string>

#include "common/AtomicFileWriter.h"
#include "common/FolderLock.h"
#include "engine/ArticleScan.h"
#include "engine/ArticleSwap.h"
#include "engine/InsertCustomText.h"
#include "engine/LanguageModelCheck.h"
#include "engine/OutputFolders.h"
#include "engine/RunMessages.h"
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

// What the run reads of the rows, taken when it starts. The first line stays behind: of an
// article of one long line it is the whole article.
std::vector<SourceArticle> SnapshotOf(const std::vector<SourceArticle>& articles) {
    std::vector<SourceArticle> rows;
    rows.reserve(articles.size());
    for (const SourceArticle& article : articles) {
        SourceArticle row;
        row.FileName = article.FileName;
        row.FullPath = article.FullPath;
        row.Checked = article.Checked;
        rows.push_back(std::move(row));
    }
    return rows;
}

// A checked file that holds no text (a picture or a program named .txt) would come out as
// junk: it is left out of the run, and the log says so.
void LeaveOutBinaryArticles(std::vector<SourceArticle>& sources, RunContext& context) {
    for (SourceArticle& article : sources) {
        if (article.Checked && FileLooksBinary(article.FullPath)) {
            article.Checked = false;
            context.AddProblemLine(": Skipping " + article.FileName +
                                   ": it holds binary data, not text");
        }
    }
}

// Copies that fell short of their level are each logged where they are made; the end of the
// run says once, beside the log, what that means for the list as a whole. A list found
// unusable has been named already.
void ShowListCoverage(const JobSettings& job, RunContext& context) {
    const SynonymListFindings& findings = context.SynonymFindings();
    if (job.Synonym && job.Source == SynonymSource::List && findings.shortCopies > 0 &&
        !findings.listUnusable) {
        context.ShowRunSummary(SynonymCoverageSummary(findings.wordsReplaced, findings.wordsTried,
                                                      findings.wordsIgnored));
    }
}

}  // namespace

std::vector<std::string> RunJob(const JobSettings& settings,
                                const std::vector<SourceArticle>& articles, RunContext& context) {
    RunScope scope(context);
    const JobSettings job = settings;
    // Before anything is written: a model the job names that is not there refuses the run.
    LocateJobLanguageModel(job);
    const FolderLock locked(job.OutputFolder);
    std::vector<SourceArticle> sources = SnapshotOf(articles);
    // A run killed mid-write (a second Ctrl-C) leaves its temporary files; they go here.
    RemoveAbandonedTemporaryFiles(job.OutputFolder);
    LeaveOutBinaryArticles(sources, context);
    const JobPlan plan = PlanOf(job, sources);
    RunProgressMeter& progress = context.Progress();
    progress.Begin(plan.Total());

    if (job.Swap) {
        ArticleSwap(job, sources, context);
        if (!context.Stopped()) {
            progress.CompleteThrough(plan.swapArticles);
        }
    }
    // A stop during the swap leaves the swapped articles as the newest the run wrote.
    const bool synonymStageRan = !context.Stopped() && job.Synonym;
    if (synonymStageRan) {
        const std::vector<std::string> inputs =
            job.Swap ? context.SwapOutputs : CheckedPaths(sources);
        const std::vector<ArticleOutput> outputs =
            job.Swap ? AllInto(job.OutputFolder, inputs.size())
                     : OutputFoldersOf(inputs, job.InputFolder, job.OutputFolder);
        // No stop check between articles: after a stop every remaining article adds its one
        // closing line.
        ReplaceSynonymsOfAll(job, inputs, context, &outputs);
        if (!context.Stopped()) {
            progress.CompleteThrough(plan.swapArticles + plan.synonymCopies);
        }
    }
    std::vector<std::string> newest = synonymStageRan ? context.SynonymOutputs
                                      : job.Swap      ? context.SwapOutputs
                                                      : std::vector<std::string>();
    if (!context.Stopped() && job.Insert) {
        const std::vector<std::string> inputs = job.Synonym ? context.SynonymOutputs
                                                : job.Swap  ? context.SwapOutputs
                                                            : CheckedPaths(sources);
        // A swap's article or a copy is rewritten where it lies; a source article goes into
        // the output folder, or its subfolder when another article has its name.
        std::vector<ArticleOutput> outputs;
        if (job.Synonym || job.Swap) {
            for (const std::string& input : inputs) {
                const std::string folder = std::filesystem::path(input).parent_path().string();
                outputs.push_back({folder.empty() ? job.OutputFolder : folder, {}});
            }
        } else {
            outputs = OutputFoldersOf(inputs, job.InputFolder, job.OutputFolder);
        }
        newest = InsertCustomTextOfAll(job, inputs, context, &outputs);
        progress.CompleteThrough(plan.Total());
    }
    progress.ShowNow();  // where a stop left the job
    if (!context.Stopped()) {
        ShowListCoverage(job, context);
    }
    return newest;
}

}  // namespace pf
