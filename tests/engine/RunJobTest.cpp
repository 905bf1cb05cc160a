#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "EngineTestSupport.h"
#include "common/FileError.h"
#include "engine/RunJob.h"
#include "engine/RunProgressMeter.h"
#include "model/ModelError.h"
#include "support/TempDir.h"

namespace pf::test {
namespace {

class RunJobTest : public ::testing::Test {
protected:
    RunJobTest() {
        std::filesystem::create_directory(dir / "out");
        std::filesystem::create_directory(dir / "app");
        // The articles differ on purpose: a.txt has two paragraphs and two words with synonyms,
        // while b.txt has one paragraph, no such word, a subfolder and a bare line feed, which is
        // expected to come out as CR LF.
        articles = {Row(dir.Write("in/a.txt", "Big dog\r\n\r\nFast cat\r\n")),
                    Row(dir.Write("in/sub/b.txt", "Slow cow\n"))};
        settings.InputFolder = (dir / "in").string();
        settings.OutputFolder = (dir / "out").string();
        settings.Keyword = "k";
        settings.ParagraphsPerArticle = 2;
        settings.ArticlesToWrite = 2;
        // One group a line, its members split by slashes. With draws of 0 the first member is
        // taken, so "big" gives "large" and "fast" would give "quick".
        settings.SynonymListPath =
            dir.Write("app/synonyms.syn", "large/big\r\nquick/fast\r\n").string();
        // Level 3 is the 45% of the expected log lines; it asks for one word of a.txt and one of
        // b.txt.
        settings.ReplacementLevel = 3;
        settings.InsertHeader = true;
        settings.InsertFooter = true;
        settings.Header = "H";
        settings.Footer = "F";
    }

    // FileName drops the folder, and outputs are named after it: in/sub/b.txt becomes "b copy
    // 1.txt" directly in the output folder.
    static SourceArticle Row(const std::filesystem::path& path) {
        SourceArticle row;
        row.FileName = path.filename().string();
        row.FullPath = path.string();
        return row;
    }

    // Must stay ahead of run, whose initializer reads its path; members are built in the order of
    // their declaration. It also outlives run, which is destroyed first.
    TempDir dir;
    std::vector<SourceArticle> articles;
    JobSettings settings;
    TestRun run{dir.path() / "app"};
};

Strings SwapLines() {
    return {": Preparing to swap articles.", ": Creating article 1 of 2", ": Saving article k1.txt",
            ": Creating article 2 of 2",     ": Saving article k2.txt",   ": Process completed"};
}
// The synonym stage closes every article with its own "Process completed", unlike the swap, which
// says it once for all its articles. The percentage is fixed, so this fits runs at level 3 with
// one copy.
Strings CopyLines(const std::string& name, int toChange, int words) {
    return {
        ": Creating copy 1 of " + name,
        ": Changing " + std::to_string(toChange) + " of " + std::to_string(words) + " words (45%)",
        ": Process completed"};
}
// The insertion adds no closing line of its own, so a job that only inserts ends with the last of
// these.
Strings InsertLines(const std::string& name) {
    return {": Inserting Header in " + name, ": Inserting Footer in " + name};
}
Strings Join(std::initializer_list<Strings> parts) {
    Strings all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Every draw is 0, so each swapped article takes the pool's first two paragraphs and each
// copy replaces the first replaceable word by its group's first member.
TEST_F(RunJobTest, EveryCombinationOfActionsWritesTheFilesAndLinesItShould) {
    const std::string swapped = "Big dog\r\n\r\nFast cat\r\n";
    const std::string replaced = "large dog\r\n\r\nFast cat\r\n";
    const std::string cow = "Slow cow\r\n";  // no word of it has a group
    // b.txt's copy falls short of its one word: the run ends saying what the list covers,
    // beside the log, whose last line stays the stage's own.
    const std::string cowNotCovered =
        "The synonym list covers 0 of the 2 words of the articles that fell short (0 %): a "
        "larger list, or Synonyms from: the English dictionary, replaces more";
    auto framed = [](const std::string& text) { return "H\r\n" + text + "F\r\n"; };
    const struct {
        bool swap, synonym, insert;
        Files files;
        Strings lines;
    } cases[] = {
        {true, false, false, {{"k1.txt", swapped}, {"k2.txt", swapped}}, SwapLines()},
        {false,
         true,
         false,
         {{"a copy 1.txt", replaced}, {"b copy 1.txt", cow}},
         Join({CopyLines("a.txt", 1, 3), CopyLines("b.txt", 1, 2)})},
        {false,
         false,
         true,
         {{"a.txt", framed(swapped)}, {"b.txt", framed(cow)}},
         Join({InsertLines("a.txt"), InsertLines("b.txt")})},
        {true,
         true,
         false,
         {{"k1.txt", swapped},
          {"k2.txt", swapped},
          {"k1 copy 1.txt", replaced},
          {"k2 copy 1.txt", replaced}},
         Join({SwapLines(), CopyLines("k1.txt", 1, 3), CopyLines("k2.txt", 1, 3)})},
        {true,
         false,
         true,
         {{"k1.txt", framed(swapped)}, {"k2.txt", framed(swapped)}},
         Join({SwapLines(), InsertLines("k1.txt"), InsertLines("k2.txt")})},
        {false,
         true,
         true,
         {{"a copy 1.txt", framed(replaced)}, {"b copy 1.txt", framed(cow)}},
         Join({CopyLines("a.txt", 1, 3), CopyLines("b.txt", 1, 2), InsertLines("a copy 1.txt"),
               InsertLines("b copy 1.txt")})},
        {true,
         true,
         true,
         {{"k1.txt", swapped},
          {"k2.txt", swapped},
          {"k1 copy 1.txt", framed(replaced)},
          {"k2 copy 1.txt", framed(replaced)}},
         Join({SwapLines(), CopyLines("k1.txt", 1, 3), CopyLines("k2.txt", 1, 3),
               InsertLines("k1 copy 1.txt"), InsertLines("k2 copy 1.txt")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.swap ? "swap " : "") + (c.synonym ? "synonym " : "") +
                     (c.insert ? "insert" : ""));
        std::filesystem::remove_all(dir / "out");
        std::filesystem::create_directory(dir / "out");
        TestRun fresh(dir.path() / "app");
        JobSettings job = settings;
        job.Swap = c.swap;
        job.Synonym = c.synonym;
        job.Insert = c.insert;
        RunJob(job, articles, fresh.context);
        EXPECT_EQ(FilesIn(dir / "out"), c.files);
        EXPECT_EQ(fresh.Messages(), c.lines);
        EXPECT_EQ(fresh.observer.summaries,
                  c.synonym && !c.swap ? Strings{cowNotCovered} : Strings{});
        EXPECT_TRUE(fresh.context.SwapOutputs.empty());  // the lists belong to the run
        EXPECT_EQ(ReadBytes(dir / "in" / "a.txt"), "Big dog\r\n\r\nFast cat\r\n");
    }
}

TEST_F(RunJobTest, ReturnsTheNewestVersionOfEveryArticle) {
    dir.Write("in/empty.txt", "");
    articles.push_back(Row(dir / "in" / "empty.txt"));  // the insertion skips it
    const struct {
        bool swap, synonym, insert;
        Strings newest;
    } cases[] = {
        {true, false, false, {"k1.txt", "k2.txt"}},
        {false, true, false, {"a copy 1.txt", "b copy 1.txt", "empty copy 1.txt"}},
        {false, false, true, {"a.txt", "b.txt"}},
        {true, true, true, {"k1 copy 1.txt", "k2 copy 1.txt"}},
        {false, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.swap ? "swap " : "") + (c.synonym ? "synonym " : "") +
                     (c.insert ? "insert" : ""));
        TestRun fresh(dir.path() / "app");
        JobSettings job = settings;
        job.Swap = c.swap;
        job.Synonym = c.synonym;
        job.Insert = c.insert;
        Strings newest;
        for (const std::string& path : RunJob(job, articles, fresh.context)) {
            EXPECT_EQ(std::filesystem::path(path).parent_path(), dir / "out");
            newest.push_back(std::filesystem::path(path).filename().string());
        }
        EXPECT_EQ(newest, c.newest);
    }

    // Inserting into the source folder, an article whose spintax is not valid is left alone: it
    // is no output of the run, although a file of its name lies where the outputs go.
    TestRun inPlace(dir.path() / "app");
    JobSettings job = settings;
    job.Insert = true;
    job.OutputFolder = (dir / "in").string();
    const std::vector<SourceArticle> spun = {Row(dir.Write("in/bad.txt", "{a|b}}\r\n")),
                                             Row(dir / "in" / "a.txt")};
    const std::vector<std::string> written = RunJob(job, spun, inPlace.context);
    EXPECT_EQ(written, (std::vector<std::string>{(dir / "in" / "a.txt").string()}));
    EXPECT_EQ(ReadBytes(dir / "in" / "bad.txt"), "{a|b}}\r\n");
}

TEST_F(RunJobTest, AStopDuringTheSwapSkipsTheLaterStages) {
    settings.Swap = settings.Synonym = settings.Insert = true;
    run.context.StopRequested = true;  // a stop before the run is forgotten when it starts
    // Stopped once the second article is begun (its gauge set), before its first paragraph:
    // the log shows its lines once the file before it is in place, so the run's own steps tell
    // where it is.
    run.observer.onService = [&] {
        const auto begun = std::count(run.observer.gauge.begin(), run.observer.gauge.end(),
                                      RecordingObserver::GaugeEvent{'M', 2});
        if (begun == 2) {
            run.context.StopRequested = true;
        }
    };
    const std::vector<std::string> newest = RunJob(settings, articles, run.context);
    EXPECT_EQ(FilesIn(dir / "out"),
              (Files{{"k1.txt", "Big dog\r\n\r\nFast cat\r\n"}, {"k2.txt", ""}}));
    EXPECT_EQ(run.Messages().back(), ": Process was stopped by user");
    EXPECT_EQ(run.Messages().size(), 6u);
    // What it wrote before the stop is the newest it made: the swapped articles.
    Strings names;
    for (const std::string& path : newest) {
        names.push_back(std::filesystem::path(path).filename().string());
    }
    EXPECT_EQ(names, (Strings{"k1.txt", "k2.txt"}));
}

TEST_F(RunJobTest, AStopDuringTheSynonymStageClosesEveryRemainingArticle) {
    settings.Synonym = settings.Insert = true;
    articles.push_back(Row(dir.Write("in/c.txt", "Big\r\n")));
    run.observer.onService = [&] {
        if (run.observer.lines.size() == 2) {  // a.txt's ": Changing ..." line
            run.context.StopRequested = true;
        }
    };
    // The stop comes after the copy of a.txt was begun, so that copy is saved with "Big"
    // unreplaced. b.txt and c.txt get neither a file nor a "Creating copy" line, just the closing
    // line, which makes three in all.
    RunJob(settings, articles, run.context);
    EXPECT_EQ(FilesIn(dir / "out"), (Files{{"a copy 1.txt", "Big dog\r\n\r\nFast cat\r\n"}}));
    EXPECT_EQ(run.Messages(),
              (Strings{": Creating copy 1 of a.txt", ": Changing 1 of 3 words (45%)",
                       ": Process was stopped by user", ": Process was stopped by user",
                       ": Process was stopped by user"}));
}

TEST_F(RunJobTest, LevelZeroLeavesTheInsertionNothingToWorkOn) {
    settings.Synonym = settings.Insert = true;
    settings.ReplacementLevel = 0;
    // No copies are made at level 0, yet both articles are closed in the log. The insertion does
    // not fall back on the source articles, as it would with the synonym action off.
    RunJob(settings, articles, run.context);
    EXPECT_TRUE(FilesIn(dir / "out").empty());
    EXPECT_EQ(run.Messages(), (Strings{": Process completed", ": Process completed"}));
}

TEST_F(RunJobTest, TwoArticlesOfOneNameEachKeepTheirOutputs) {
    // in/a.txt and in/other/a.txt, in either order: the one straight in the input folder keeps
    // the output folder, the other writes into the same subfolder of it, and the log says so.
    const std::string other = dir.Write("in/other/a.txt", "second a\r\n").string();
    const std::string moved =
        ": other/a.txt has the name of another checked article: its files "
        "go into " +
        (dir / "out" / "other").string();
    for (const bool laterFirst : {false, true}) {
        SCOPED_TRACE(laterFirst ? "other/a.txt first" : "a.txt first");
        std::vector<SourceArticle> rows = {articles[0], Row(other)};
        if (laterFirst) {
            std::swap(rows[0], rows[1]);
        }
        dir.Write("in/a.txt", "Big dog\r\n\r\nFast cat\r\n");
        dir.Write("in/other/a.txt", "second a\r\n");
        // Copies, then the insertion on them.
        std::filesystem::remove_all(dir / "out");
        std::filesystem::create_directory(dir / "out");
        JobSettings job = settings;
        job.Synonym = job.Insert = true;
        job.InsertFooter = false;
        TestRun copies(dir.path() / "app");
        RunJob(job, rows, copies.context);
        EXPECT_EQ(ReadBytes(dir / "out" / "a copy 1.txt"), "H\r\nlarge dog\r\n\r\nFast cat\r\n");
        EXPECT_EQ(ReadBytes(dir / "out" / "other" / "a copy 1.txt"), "H\r\nsecond a\r\n");
        const Strings messages = copies.Messages();
        EXPECT_EQ(std::count(messages.begin(), messages.end(), moved), 1);

        // The insertion alone into the input folder: each article rewritten where it lies.
        job = settings;
        job.Insert = true;
        job.InsertFooter = false;
        job.OutputFolder = (dir / "in").string();
        TestRun inserted(dir.path() / "app");
        RunJob(job, rows, inserted.context);
        EXPECT_EQ(ReadBytes(dir / "in" / "a.txt"), "H\r\nBig dog\r\n\r\nFast cat\r\n");
        EXPECT_EQ(ReadBytes(dir / "in" / "other" / "a.txt"), "H\r\nsecond a\r\n");
    }
}

TEST_F(RunJobTest, ASecondRunIntoAFolderARunIsWritingIsRefused) {
    settings.Insert = true;
    settings.InsertFooter = false;
    std::optional<FileError> refused;
    bool tried = false;
    // While the first run shows its first line, a second one into the same folder begins.
    run.observer.onService = [&] {
        if (tried) {
            return;
        }
        tried = true;
        TestRun second(dir.path() / "app");
        try {
            RunJob(settings, articles, second.context);
        } catch (const FileError& error) {
            refused = error;
        }
        EXPECT_EQ(second.Messages(), Strings{});
    };
    RunJob(settings, articles, run.context);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(std::string(refused->what()), "Another run is writing into the output folder \"" +
                                                (dir / "out").string() +
                                                "\": wait until it ends, or choose another folder");
    // The first run went on, and once it ended the folder is free again.
    EXPECT_EQ(ReadBytes(dir / "out" / "a.txt"), "H\r\nBig dog\r\n\r\nFast cat\r\n");
    run.observer.onService = nullptr;
    EXPECT_NO_THROW(RunJob(settings, articles, run.context));
}

// A picture or a program named .txt is left out with a line in the log; the run goes on with
// the text around it.
TEST_F(RunJobTest, AFileThatLooksBinaryIsSkippedWithALogLine) {
    settings.Insert = true;
    settings.InsertHeader = false;
    articles.insert(
        articles.begin() + 1,
        Row(dir.Write("in/photo.txt", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16))));
    const std::vector<std::string> newest = RunJob(settings, articles, run.context);
    EXPECT_EQ(run.Messages().front(), ": Skipping photo.txt: it holds binary data, not text");
    EXPECT_EQ(newest.size(), 2u);
    EXPECT_EQ(FilesIn(dir / "out"), (Files{{"a.txt", "Big dog\r\n\r\nFast cat\r\nF\r\n"},
                                           {"b.txt", "Slow cow\r\nF\r\n"}}));
}

TEST_F(RunJobTest, AFileErrorEndsTheRunAndKeepsWhatWasWritten) {
    settings.Synonym = settings.Insert = true;
    articles.insert(articles.begin() + 1, Row(test::UnreadableFile(dir / "in" / "bad.txt")));
    try {
        RunJob(settings, articles, run.context);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("bad.txt"), std::string::npos);
    }
    // a.txt's copy stays, without the custom text: the insertion never ran.
    EXPECT_EQ(FilesIn(dir / "out"), (Files{{"a copy 1.txt", "large dog\r\n\r\nFast cat\r\n"}}));
    EXPECT_TRUE(run.context.SynonymOutputs.empty());
}

TEST_F(RunJobTest, ChangesToTheSettingsDuringARunDoNotReachIt) {
    settings.Swap = true;
    // Changes the caller's own objects while the job works on them. Clearing the vector would
    // leave a job that kept references to its rows with dangling ones, so the job needs copies
    // taken at the start.
    run.observer.onService = [&] {
        settings.ArticlesToWrite = 5;
        settings.Keyword = "changed";
        articles.clear();
    };
    RunJob(settings, articles, run.context);
    EXPECT_EQ(FilesIn(dir / "out").size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "k2.txt"));
}

TEST_F(RunJobTest, AListThatGivesNoSynonymsIsSaidOnceARunAndTheDictionaryNeedsNone) {
    settings.Synonym = true;
    const std::string list = (dir / "lists" / "my.syn").string();
    settings.SynonymListPath = list;
    // A list that is missing or is a folder stops the copies, while an empty one still lets them
    // be made: two, one for each article. Copies is not compared for the dictionary alone, where
    // just the silence about the list matters.
    const struct {
        const char* what;
        std::function<void()> prepare;
        SynonymSource source;
        std::string line;  // empty: none
        std::size_t copies;
    } cases[] = {
        {"missing", [] {}, SynonymSource::List,
         ": The synonym list " + list + " does not exist: no copies are made", 0},
        {"a folder", [&] { std::filesystem::create_directories(list); }, SynonymSource::List,
         ": The synonym list " + list + " is not a file: no copies are made", 0},
        {"empty", [&] { dir.Write("lists/my.syn", ""); }, SynonymSource::Both,
         ": The synonym list " + list + " is empty: only the English dictionary gives synonyms", 2},
        {"empty", [&] { dir.Write("lists/my.syn", ""); }, SynonymSource::List,
         ": The synonym list " + list + " is empty: no word is replaced", 2},
        {"the dictionary alone", [] {}, SynonymSource::Dictionary, "", 0},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir / "lists");
        std::filesystem::remove_all(dir / "out");
        std::filesystem::create_directory(dir / "out");
        // Runs after the folders are cleared, because it may create the list, or a folder of that
        // name, for this case.
        c.prepare();
        settings.Source = c.source;
        TestRun fresh{dir.path() / "app"};
        RunJob(settings, articles, fresh.context);
        const Strings messages = fresh.Messages();
        // The coverage line of a run that fell short begins with the same words, so a count of 1
        // also shows that it is not added to the complaint about an empty list.
        const auto said = std::count_if(messages.begin(), messages.end(), [](const auto& m) {
            return m.rfind(": The synonym list ", 0) == 0;
        });
        if (c.line.empty()) {
            EXPECT_EQ(said, 0) << c.what;
        } else {
            EXPECT_EQ(said, 1) << c.what;  // two articles, one line
            // Said before the first copy is begun.
            EXPECT_EQ(messages.front(), c.line) << c.what;
        }
        EXPECT_EQ(fresh.context.SynonymFindings().listUnusable, !c.line.empty()) << c.what;
        if (c.source != SynonymSource::Dictionary) {
            EXPECT_EQ(FilesIn(dir / "out").size(), c.copies) << c.what;
        }
    }
}

TEST_F(RunJobTest, TheJobsGaugeRisesOverEveryStageAndEndsAtItsTotal) {
    // Three swapped articles, two copies of each, each copy framed: 3 + 6 + 6 files.
    settings.Swap = settings.Synonym = settings.Insert = true;
    settings.ArticlesToWrite = 3;
    settings.Copies = 2;
    const JobPlan plan = PlanOf(settings, articles);
    EXPECT_EQ(plan.Total(), 15);
    for (const int workers : {1, 4}) {
        TestRun fresh(dir.path() / "app", nullptr);
        fresh.context.UseWorkers(static_cast<std::size_t>(workers));
        RunJob(settings, articles, fresh.context);
        const std::vector<RunProgress>& shown = fresh.observer.progress;
        ASSERT_GE(shown.size(), 2u) << workers;
        EXPECT_EQ(shown.front().done, 0);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].total, 15) << workers;
            if (i > 0) {
                EXPECT_GE(shown[i].done, shown[i - 1].done) << workers << " at " << i;
            }
        }
        EXPECT_EQ(shown.back().done, 15) << workers;
    }

    // Articles that give no copy (one missing) still count: the gauge ends at the total.
    articles.push_back(Row((dir / "in" / "gone.txt").string()));
    settings.Swap = false;
    TestRun missing(dir.path() / "app");
    RunJob(settings, articles, missing.context);
    EXPECT_EQ(PlanOf(settings, articles).Total(), 12);
    EXPECT_EQ(missing.observer.progress.back().done, 12);
    EXPECT_EQ(missing.observer.progress.back().total, 12);
}

TEST(JobPlan, CountsWhatEachStageWrites) {
    JobSettings job;
    job.ArticlesToWrite = 4;
    job.Copies = 3;
    std::vector<SourceArticle> rows(5);
    for (SourceArticle& row : rows) {
        row.Checked = true;
    }
    rows[0].Checked = false;
    const struct {
        bool swap, synonym, insert;
        std::optional<int> level;
        std::int64_t total;
    } cases[] = {
        {true, false, false, 1, 4},
        {false, true, false, 1, 12},
        {false, false, true, 1, 4},
        {true, true, true, 1, 4 + 12 + 12},
        {false, true, true, 0, 0},
        {true, false, true, 1, 8},
        {false, true, false, std::nullopt, 12},
    };
    for (const auto& c : cases) {
        job.Swap = c.swap;
        job.Synonym = c.synonym;
        job.Insert = c.insert;
        job.ReplacementLevel = c.level;
        EXPECT_EQ(PlanOf(job, rows).Total(), c.total)
            << c.swap << c.synonym << c.insert << c.level.value_or(-1);
    }
}

TEST_F(RunJobTest, CopiesThatFallShortEndTheRunWithWhatTheListCovers) {
    settings.Synonym = settings.Insert = true;
    settings.InsertHeader = settings.InsertFooter = false;
    settings.Copies = 2;
    // Of a.txt's three words only "Big" has a group, b.txt's two have none; level 5 asks for
    // two words of each.
    articles[0] = Row(dir.Write("in/a.txt", "Big brown dog\r\n"));  // b.txt: "Slow cow"
    settings.ReplacementLevel = 5;
    RunJob(settings, articles, run.context);
    const Strings messages = run.Messages();
    // a.txt runs out of words in its last turn, which logs no shortfall line, yet falls short.
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const auto& m) { return m.rfind(": No enough synonyms", 0) == 0; }),
              2);
    // Each article counts once, however many of its copies fell short; the summary is said
    // beside the log, whose last line stays the stage's own.
    EXPECT_EQ(run.observer.summaries,
              Strings{"The synonym list covers 1 of the 5 words of the articles that fell short "
                      "(20 %): a larger list, or Synonyms from: the English dictionary, replaces "
                      "more"});
    EXPECT_EQ(messages.back(), ": Process completed");
    EXPECT_EQ(run.context.SynonymFindings().shortCopies, 4);

    // When the words left are keywords to ignore, the summary says they held the copies back.
    dir.Write("app/ignorekwds.dat", "brown\r\ndog\r\nslow\r\n");
    TestRun ignoring{dir.path() / "app"};
    RunJob(settings, articles, ignoring.context);
    EXPECT_EQ(ignoring.observer.summaries,
              Strings{"The synonym list covers 1 of the 5 words of the articles that fell short "
                      "(20 %); 3 of them are keywords to ignore, never replaced: fewer keywords "
                      "to ignore let more words be replaced"});
    std::filesystem::remove(dir / "app/ignorekwds.dat");

    // No copy short of its level, or synonyms that also come from the dictionary: no such line.
    for (const auto& [level, source] :
         {std::pair{1, SynonymSource::List}, std::pair{5, SynonymSource::Both}}) {
        settings.ReplacementLevel = level;
        settings.Source = source;
        TestRun again{dir.path() / "app"};
        RunJob(settings, articles, again.context);
        EXPECT_EQ(again.observer.summaries, Strings{}) << level;
    }
}

TEST_F(RunJobTest, ALanguageModelThatIsNotThereRefusesTheRunBeforeItWritesAnything) {
    ::setenv("HF_HUB_CACHE", (dir / "hub-cache").c_str(), 1);  // this test's process only
    settings.Swap = true;
    settings.Synonym = true;
    settings.LanguageModel = "org/not-downloaded";
    try {
        RunJob(settings, articles, run.context);
        ADD_FAILURE() << "the run went on";
    } catch (const ModelError& error) {
        EXPECT_NE(std::string(error.what()).find("parafold-cli model download org/not-downloaded"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
    EXPECT_TRUE(run.observer.lines.empty());

    // A folder that holds no model is refused the same way; a job without synonyms needs none.
    settings.LanguageModel = (dir / "in").string();
    EXPECT_THROW(RunJob(settings, articles, run.context), ModelError);
    settings.Synonym = false;
    TestRun swapOnly{dir.path() / "app"};
    EXPECT_EQ(RunJob(settings, articles, swapOnly.context).size(), 2u);
}

}  // namespace
}  // namespace pf::test
