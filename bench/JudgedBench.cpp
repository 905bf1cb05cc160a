// Replacements judged by a language model in a run on real articles: the English dictionary
// (--synonym-source dictionary) on two workers, with language models and without one, each run in a
// process of its own (its time and peak memory its own).
//
// For the model asked for, google-bert/bert-base-uncased and distilbert/distilbert-base-uncased
// (each once), and for the dictionary alone:
//   - words a second of a run at level 2, one copy: the words of the input articles over the
//     run's wall time (the model opened before the run and its time quoted apart);
//   - the time of five copies at level 2 against one copy's: the model reads a sentence once
//     for every copy of its article;
//   - of five copies at levels 2 and 3, the share of each article's pairs of copies (ten an
//     article) that are alike by the uniqueness report's measure;
//   - the peak resident memory against the size of the model's weights.
// Then Stop during a judged run of long sentences (windows of the model's full width): the
// time from the stop to the run's return, at several points of it.
//
//   judged_bench [--articles DIR] [--model NAME|DIR] [--all] [--workers N] [--work DIR] [--keep]
//
// --articles: a folder of real articles (.txt), the first 60 by name unless --all; by default
// ../realtext/in beside the project's folder when it exists. --model: the model whose figures
// are set against the targets (the default model by default).

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "engine/RunContext.h"
#include "engine/RunJob.h"
#include "lexicon/EnglishDictionary.h"
#include "model/DefaultModel.h"
#include "model/ModelLocation.h"
#include "report/Shingles.h"
#include "report/UniquenessReport.h"

namespace pf::bench {
namespace {

constexpr std::size_t kArticles = 60;
// Measured beside the model asked for (the default one unless --model names another).
constexpr std::array<const char*, 2> kComparedModels = {"google-bert/bert-base-uncased",
                                                        "distilbert/distilbert-base-uncased"};
// The targets of a judged run: at least this many words a second with one copy, at most this
// much slower with five copies than with one, at most this much memory beside the model's
// weights, and a Stop that ends the run within this many seconds.
constexpr double kMostFiveCopiesRatio = 1.5;
constexpr double kMostMemoryBesideWeightsMiB = 300;
constexpr double kLeastWordsPerSecond = 500;
constexpr double kMostStopSeconds = 0.2;

struct Options {
    std::string child;  // "run" or "stop" in a measured step
    std::filesystem::path articles;
    std::string model = std::string(kDefaultLanguageModel);
    bool all = false;
    std::size_t workers = 2;
    std::filesystem::path work;
    bool keep = false;
    // A step's own: the model ("" for none), the level, the copies, the output folder's name.
    std::string stepModel;
    int level = 2;
    int copies = 1;
    std::string out;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
#ifdef PF_REAL_ARTICLES_DIR
    if (std::filesystem::is_directory(PF_REAL_ARTICLES_DIR)) {
        options.articles = PF_REAL_ARTICLES_DIR;
    }
#endif
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--all") {
            options.all = true;
        } else if (arg == "--keep") {
            options.keep = true;
        } else if (!hasValue) {
            return std::nullopt;
        } else if (arg == "--articles") {
            options.articles = argv[++i];
        } else if (arg == "--model") {
            options.model = argv[++i];
        } else if (arg == "--workers") {
            options.workers = static_cast<std::size_t>(std::stoul(argv[++i]));
        } else if (arg == "--work") {
            options.work = argv[++i];
        } else if (arg == "--child") {
            options.child = argv[++i];
        } else if (arg == "--step-model") {
            options.stepModel = argv[++i];
        } else if (arg == "--level") {
            options.level = std::stoi(argv[++i]);
        } else if (arg == "--copies") {
            options.copies = std::stoi(argv[++i]);
        } else if (arg == "--out") {
            options.out = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    return options;
}

class QuietObserver : public RunObserver {
public:
    void AddLogLine(const std::string&) override {}
    void SetGaugeMaximum(std::int64_t) override {}
    void SetGaugePosition(std::int64_t) override {}
    void ServiceUserInterface() override {}
};

// Counts the words the copies replaced from the log: each copy's ": Changing N of M words",
// unless a shortfall says only K of them were.
class ReplacedCounter : public RunObserver {
public:
    void AddLogLine(const std::string& line) override {
        std::size_t at = line.find(": Changing ");
        if (at != std::string::npos) {
            std::istringstream numbers(line.substr(at + 11));
            std::int64_t toChange = 0, of = 0;
            std::string word;
            numbers >> toChange >> word >> of;
            replaced += toChange;
            words += of;
            lastToChange = toChange;
        } else if ((at = line.find("words were replaced")) != std::string::npos &&
                   (at = line.find("Only ")) != std::string::npos) {
            replaced -= lastToChange - std::stoll(line.substr(at + 5));
        }
    }
    void SetGaugeMaximum(std::int64_t) override {}
    void SetGaugePosition(std::int64_t) override {}
    void ServiceUserInterface() override {}

    std::int64_t replaced = 0;
    std::int64_t words = 0;
    std::int64_t lastToChange = 0;
};

JobSettings JudgedJob(const std::filesystem::path& in, const std::filesystem::path& out,
                      const Options& step) {
    JobSettings settings;
    settings.InputFolder = in.string();
    settings.OutputFolder = out.string();
    settings.Synonym = true;
    settings.ReplacementLevel = step.level;
    settings.Copies = step.copies;
    settings.KeepCase = true;
    settings.Source = SynonymSource::Dictionary;
    settings.LanguageModel = step.stepModel;
    return settings;
}

std::vector<SourceArticle> Scan(const std::filesystem::path& in) {
    RowList scan;
    ScanArticleFolder(in.string(), scan);
    return scan.rows;
}

// The dictionary and the model opened as a run opens them, kept by the context for the run.
double OpenForRun(RunContext& context, const std::string& model) {
    const auto start = Clock::now();
    context.Dictionary();
    if (!model.empty()) {
        context.Judge(model);
    }
    return SecondsSince(start);
}

// One measured run: prints its opening time, its wall and processor time and its peak memory.
int RunStep(const Options& step) {
    const auto rows = Scan(step.work / "in");
    ReplacedCounter observer;
    RunContext context(observer, step.work / "app");
    context.UseWorkers(step.workers);
    context.UseSeed(20270105);
    const double opening = OpenForRun(context, step.stepModel);
    const std::filesystem::path out = step.work / step.out;
    std::filesystem::create_directories(out);
    const double processorBefore = ProcessorSeconds();
    const auto start = Clock::now();
    RunJob(JudgedJob(step.work / "in", out, step), rows, context);
    const double seconds = SecondsSince(start);
    std::cout << opening << " " << seconds << " " << ProcessorSeconds() - processorBefore << " "
              << PeakResidentKiB() << " "
              << static_cast<double>(observer.replaced) / static_cast<double>(observer.words)
              << "\n";
    return 0;
}

// Stops a judged run at several points: prints the seconds from each stop to the run's return.
int StopStep(const Options& step) {
    const auto rows = Scan(step.work / "long");
    QuietObserver observer;
    RunContext context(observer, step.work / "app");
    context.UseWorkers(step.workers);
    OpenForRun(context, step.stepModel);
    for (const double after : {0.5, 0.8, 1.1, 1.45, 1.7, 2.05, 2.3, 2.65}) {
        const std::filesystem::path out = step.work / ("stop-" + Fixed(after));
        std::filesystem::create_directories(out);
        Clock::time_point stopped{};
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::duration<double>(after));
            stopped = Clock::now();
            context.StopRequested = true;
        });
        RunJob(JudgedJob(step.work / "long", out, step), rows, context);
        const auto returned = Clock::now();
        stopper.join();
        // A run that ended before its stop came says nothing of the stop.
        if (returned > stopped) {
            std::cout << std::chrono::duration<double>(returned - stopped).count() << "\n";
        }
        std::filesystem::remove_all(out);
    }
    return 0;
}

struct Measured {
    double opening = 0;
    double seconds = 0;
    double processor = 0;
    double peakMiB = 0;
    double replacedShare = 0;  // of the copies' words
};

struct StepRequest {
    std::string model;
    int level = 2;
    int copies = 1;
};

std::string FolderOf(const StepRequest& request) {
    std::string name = request.model.empty() ? "none" : request.model;
    std::replace(name.begin(), name.end(), '/', '_');
    return "out-" + name + "-level" + std::to_string(request.level) + "-copies" +
           std::to_string(request.copies);
}

Measured Spawn(const std::string& self, const Options& options, const std::filesystem::path& work,
               const StepRequest& request) {
    const std::string what = "the run " + FolderOf(request);
    std::cerr << "  " << what << "...\n";
    std::istringstream out(RunChildProcess(
        self,
        {"--child", "run", "--work", work.string(), "--workers", std::to_string(options.workers),
         "--step-model", request.model, "--level", std::to_string(request.level), "--copies",
         std::to_string(request.copies), "--out", FolderOf(request)},
        what));
    Measured measured;
    long peakKiB = 0;
    out >> measured.opening >> measured.seconds >> measured.processor >> peakKiB >>
        measured.replacedShare;
    measured.peakMiB = static_cast<double>(peakKiB) / 1024.0;
    return measured;
}

// Of each article's copies ("name copy N.txt"), every pair: how many pairs there are and how
// many are alike by the report's measure.
struct AlikeCount {
    std::size_t pairs = 0;
    std::size_t alike = 0;
    double meanResemblance = 0;  // percent
    double Share() const { return pairs == 0 ? 0 : static_cast<double>(alike) / pairs; }
};

AlikeCount CountAlikeCopies(const std::filesystem::path& folder) {
    std::map<std::string, std::vector<ShingleSet>> copiesOf;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::size_t copy = name.rfind(" copy ");
        if (copy == std::string::npos) {
            continue;
        }
        copiesOf[name.substr(0, copy)].push_back(ReadArticleShingles(entry.path()).shingles);
    }
    AlikeCount count;
    double resemblance = 0;
    for (const auto& [article, copies] : copiesOf) {
        for (std::size_t a = 0; a < copies.size(); ++a) {
            for (std::size_t b = a + 1; b < copies.size(); ++b) {
                const double percent = 100.0 * JaccardIndex(copies[a], copies[b]);
                ++count.pairs;
                count.alike += percent >= kAlikeResemblance ? 1 : 0;
                resemblance += percent;
            }
        }
    }
    count.meanResemblance = count.pairs == 0 ? 0 : resemblance / static_cast<double>(count.pairs);
    return count;
}

// The words of the articles, as blanks part them.
std::size_t CountWords(const std::filesystem::path& folder) {
    std::size_t words = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        for (std::string word; in >> word;) {
            ++words;
        }
    }
    return words;
}

// The first articles of the folder by name (every one with --all), copied into `in`; and the
// same articles with every sentence run into the next, into `longIn`, so that the model reads
// them in windows of its full width.
std::size_t CopyArticles(const Options& options, const std::filesystem::path& in,
                         const std::filesystem::path& longIn) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(options.articles)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    if (!options.all && files.size() > kArticles) {
        files.resize(kArticles);
    }
    std::filesystem::create_directories(in);
    std::filesystem::create_directories(longIn);
    for (const auto& file : files) {
        std::filesystem::copy_file(file, in / file.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
        std::ifstream source(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(source)), {});
        for (std::size_t at = 0; (at = text.find(". ", at)) != std::string::npos; at += 2) {
            text[at] = ',';
        }
        std::ofstream(longIn / file.filename(), std::ios::binary) << text;
    }
    return files.size();
}

double WeightsMiB(const std::string& model) {
    return static_cast<double>(
               std::filesystem::file_size(LocateModel(model) / "model.safetensors")) /
           1048576.0;
}

std::string Percent(double share) {
    return Fixed(100.0 * share, 0) + " %";
}

std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

std::string Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// Each timed run of a judged row is made this often, one copy's and five copies' taking turns,
// and the median quoted: on a shared machine one run can be a tenth off the next.
constexpr int kTimedRuns = 2;

struct ModelRow {
    std::string model;           // "" for the dictionary alone
    std::vector<Measured> one;   // level 2, one copy
    std::vector<Measured> five;  // level 2, five copies
    Measured fiveLevel3;
    AlikeCount alike2;
    AlikeCount alike3;
    double peakMiB = 0;
    double weightsMiB = 0;
    static std::vector<double> Seconds(const std::vector<Measured>& runs) {
        std::vector<double> seconds;
        for (const Measured& run : runs) {
            seconds.push_back(run.seconds);
        }
        return seconds;
    }
    double OneSeconds() const { return Median(Seconds(one)); }
    double FiveSeconds() const { return Median(Seconds(five)); }
    double WordsPerSecond(std::size_t words) const {
        return static_cast<double>(words) / OneSeconds();
    }
    double Ratio() const { return FiveSeconds() / OneSeconds(); }
};

int Parent(const std::string& self, const Options& options) {
    if (options.articles.empty()) {
        std::cerr << "judged_bench: no folder of real articles here: pass one with "
                     "--articles DIR (plain-text English articles, one a file)\n";
        return 2;
    }
    if (!std::filesystem::is_directory(options.articles)) {
        std::cerr << "judged_bench: " << options.articles.string() << ": no such folder\n";
        return 2;
    }
    if (!WordNetInstalled()) {
        std::cerr << "judged_bench: needs WordNet (wordnet-base, wordnet-sense-index)\n";
        return 1;
    }
    std::vector<std::string> models = {options.model};
    for (const char* model : kComparedModels) {
        if (model != options.model) {
            models.push_back(model);
        }
    }
    for (const std::string& model : models) {
        LocateModel(model);  // says how to download one that is missing
    }
    const std::filesystem::path work = WorkFolder(options.work, "parafold-judged-bench-");
    const std::size_t articles = CopyArticles(options, work / "in", work / "long");
    std::filesystem::create_directories(work / "app");
    const std::size_t words = CountWords(work / "in");
    // The dictionary's cache is made here, so each run reads it as a user's second run does.
    EnglishDictionary::Open();
    std::cerr << "Runs:\n";

    std::vector<ModelRow> rows;
    models.insert(models.begin(), "");
    for (const std::string& model : models) {
        ModelRow row;
        row.model = model;
        for (int run = 0; run < kTimedRuns; ++run) {
            row.one.push_back(Spawn(self, options, work, {model, 2, 1}));
            row.five.push_back(Spawn(self, options, work, {model, 2, 5}));
        }
        row.fiveLevel3 = Spawn(self, options, work, {model, 3, 5});
        row.alike2 = CountAlikeCopies(work / FolderOf({model, 2, 5}));
        row.alike3 = CountAlikeCopies(work / FolderOf({model, 3, 5}));
        row.peakMiB = row.fiveLevel3.peakMiB;
        for (const Measured& run : row.one) {
            row.peakMiB = std::max(row.peakMiB, run.peakMiB);
        }
        for (const Measured& run : row.five) {
            row.peakMiB = std::max(row.peakMiB, run.peakMiB);
        }
        row.weightsMiB = model.empty() ? 0 : WeightsMiB(model);
        rows.push_back(row);
    }
    std::cerr << "  Stop during a judged run of long sentences...\n";
    std::vector<double> stops;
    {
        std::istringstream out(
            RunChildProcess(self,
                            {"--child", "stop", "--work", work.string(), "--workers",
                             std::to_string(options.workers), "--step-model", options.model,
                             "--level", "3", "--copies", "5"},
                            "the stop"));
        for (double seconds = 0; out >> seconds;) {
            stops.push_back(seconds);
        }
    }

    std::cout << "Judged replacements: " << articles << " real articles (" << words << " words) of "
              << options.articles.string() << ", the English dictionary, " << options.workers
              << " workers\n\n";
    std::cout << Padded("", 36) << "  open  level 2, 1 copy    level 2, 5 copies             "
              << "level 3, 5 copies         peak  weights\n";
    std::cout << Padded("model", 36) << "     s      s  words/s       s  x 1 copy  repl.  alike"
              << "       s  repl.  alike       MiB      MiB\n";
    for (const ModelRow& row : rows) {
        std::ostringstream line;
        line << Padded(row.model.empty() ? "none (the dictionary alone)" : row.model, 36);
        const auto right = [&](const std::string& text, std::size_t width) {
            line << std::string(text.size() < width ? width - text.size() : 0, ' ') << text;
        };
        right(Fixed(row.one.front().opening), 6);
        right(Fixed(row.OneSeconds(), 2), 7);
        right(Fixed(row.WordsPerSecond(words), 0), 9);
        right(Fixed(row.FiveSeconds(), 2), 8);
        right(Fixed(row.Ratio()), 10);
        right(Percent(row.five.front().replacedShare), 7);
        right(Percent(row.alike2.Share()), 7);
        right(Fixed(row.fiveLevel3.seconds, 2), 8);
        right(Percent(row.fiveLevel3.replacedShare), 7);
        right(Percent(row.alike3.Share()), 7);
        right(Fixed(row.peakMiB, 0), 10);
        right(row.model.empty() ? "-" : Fixed(row.weightsMiB, 0), 9);
        std::cout << line.str() << "\n";
    }
    std::cout << "\nopen: the dictionary and the model opened before the run, not in its time; "
                 "s: the median of "
              << kTimedRuns
              << " runs at level 2;\nrepl.: the words the copies replaced, of their words; "
                 "alike: the share of each article's pairs of\ncopies ("
              << rows.front().alike2.pairs << " pairs) that resemble each other by "
              << Fixed(kAlikeResemblance, 0) << " % or more (the mean resemblance of the pairs at "
              << "levels 2 and 3:";
    for (const ModelRow& row : rows) {
        std::cout << " " << (row.model.empty() ? "none" : row.model) << " "
                  << Fixed(row.alike2.meanResemblance, 0) << " %, "
                  << Fixed(row.alike3.meanResemblance, 0) << " %;";
    }
    std::cout << ")\nEach run's wall and processor seconds, at level 2 with one copy, then five:\n";
    for (const ModelRow& row : rows) {
        std::cout << "  " << (row.model.empty() ? "none" : row.model) << ":";
        for (const auto* runs : {&row.one, &row.five}) {
            for (const Measured& run : *runs) {
                std::cout << " " << Fixed(run.seconds, 1) << " (" << Fixed(run.processor, 1) << ")";
            }
            std::cout << (runs == &row.one ? ";" : "\n");
        }
    }
    std::cout << "\n";

    const ModelRow& judged = rows[1];
    const double wordsPerSecond = judged.WordsPerSecond(words);
    const double beside = judged.peakMiB - judged.weightsMiB;
    std::cout << "Targets (" << judged.model << "):\n";
    std::cout << "  words a second, level 2, one copy: " << Fixed(wordsPerSecond, 0)
              << " (at least " << Fixed(kLeastWordsPerSecond, 0)
              << "): " << Verdict(wordsPerSecond >= kLeastWordsPerSecond) << "\n";
    std::cout << "  five copies / one copy: " << Fixed(judged.Ratio()) << " (at most "
              << Fixed(kMostFiveCopiesRatio, 1)
              << "): " << Verdict(judged.Ratio() <= kMostFiveCopiesRatio) << "\n";
    std::cout << "  memory beside the weights: " << Fixed(beside, 0) << " MiB (at most "
              << Fixed(kMostMemoryBesideWeightsMiB, 0)
              << "): " << Verdict(beside <= kMostMemoryBesideWeightsMiB) << "\n";
    std::cout << "  copies alike at level 2: " << judged.alike2.alike << " of "
              << judged.alike2.pairs << " pairs, " << Percent(judged.alike2.Share())
              << " (at most 25 %): " << Verdict(judged.alike2.Share() <= 0.25) << "\n";
    std::cout << "  copies alike at level 3: " << judged.alike3.alike << " of "
              << judged.alike3.pairs << " pairs (none): " << Verdict(judged.alike3.alike == 0)
              << "\n";
    const double longestStop = stops.empty() ? 0 : *std::max_element(stops.begin(), stops.end());
    std::cout << "  Stop to the run's return, " << stops.size()
              << " stops of a run of long sentences: median " << Fixed(Median(stops), 3)
              << " s, longest " << Fixed(longestStop, 3) << " s (at most "
              << Fixed(kMostStopSeconds, 1)
              << "): " << Verdict(!stops.empty() && longestStop <= kMostStopSeconds) << "\n";
    if (!options.keep && options.work.empty()) {
        std::filesystem::remove_all(work);
    }
    return 0;
}

}  // namespace
}  // namespace pf::bench

int main(int argc, char** argv) {
    using namespace pf::bench;
    auto options = ParseOptions(argc, argv);
    if (!options) {
        std::cerr << "usage: judged_bench [--articles DIR] [--model NAME|DIR] [--all] "
                     "[--workers N] [--work DIR] [--keep]\n";
        return 2;
    }
    try {
        if (options->child == "run") {
            return RunStep(*options);
        }
        if (options->child == "stop") {
            return StopStep(*options);
        }
        return Parent(argv[0], *options);
    } catch (const std::exception& error) {
        std::cerr << "judged_bench: " << error.what() << "\n";
        return 1;
    }
}
