/*
 * Articles are written to disk and listed once, then each run works on a copy of the shared
 * settings, so two runs differ only in seed, workers, model and output folder.
 */
#include "JudgedRunFixture.h"

#include <filesystem>

#include "engine/RunJob.h"
#include "lexicon/WordNetFiles.h"

namespace pf::test {

JudgedRunFixture::JudgedRunFixture() {
    std::filesystem::create_directory(dir / "app");
    settings.Synonym = true;
    settings.ReplacementLevel = 5;
}

void JudgedRunFixture::AddArticle(const std::string& name, const std::string& text) {
    SourceArticle row;
    row.FileName = name;
    row.FullPath = dir.Write("in/" + name, text).string();
    articles.push_back(row);
}

Files JudgedRunFixture::Run(std::uint64_t seed, std::size_t workers, const std::string& model) {
    // The first run writes to "out1", the next to "out2", so FilesIn sees one run's files alone.
    const auto out = dir / ("out" + std::to_string(++runs));
    std::filesystem::create_directory(out);
    JobSettings job = settings;
    job.OutputFolder = out.string();
    job.LanguageModel = model;
    // A new context per run keeps one run's seed and workers from reaching the next.
    TestRun run(dir / "app", nullptr);
    run.context.UseWordNet(DefaultWordNetFolder(), PF_TEST_LEXICON_CACHE);
    run.context.UseSeed(seed);
    run.context.UseWorkers(workers);
    RunJob(job, articles, run.context);
    return FilesIn(out);
}

}  // namespace pf::test
