// The English dictionary's cost in a run: synonym replacement of about 20 MB of real English
// (the definitions and examples of WordNet itself, cut into articles of about 5,000 bytes) at
// level 2, one copy, every core, once with a synonym list imported from the English thesaurus
// and once with the dictionary; each run in a child process, the two taking turns, medians
// quoted. Targets: the dictionary at most twice the list's time, at most 150 MiB more memory.
//
//   dictionary_bench [--small] [--keep] [--work DIR] [--workers N]

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "engine/RunContext.h"
#include "engine/RunJob.h"
#include "lexicon/EnglishDictionary.h"
#include "wordlists/ThesaurusImport.h"

namespace pf::bench {
namespace {

constexpr const char* kThesaurus = "/usr/share/mythes/th_en_US_v2.dat";

// Drops whatever the run reports, so that a growing log does not add to the child's peak memory.
class QuietObserver : public RunObserver {
public:
    void AddLogLine(const std::string&) override {}
    void SetGaugeMaximum(std::int64_t) override {}
    void SetGaugePosition(std::int64_t) override {}
    void ServiceUserInterface() override {}
};

// The definitions and examples of WordNet's data files, as sentences of English.
std::vector<std::string> Glosses() {
    // The files are read in a fixed order, so the same WordNet data gives the same sentences. A
    // file that cannot be opened adds none.
    std::vector<std::string> glosses;
    for (const char* name : {"data.noun", "data.verb", "data.adj", "data.adv"}) {
        std::ifstream in(DefaultWordNetFolder() / name);
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t bar = line.find(" | ");
            // Lines that begin with a space are the licence text at the head of WordNet's files; a
            // line without the bar has no gloss to take.
            if (line.empty() || line[0] == ' ' || bar == std::string::npos) {
                continue;
            }
            std::string gloss = line.substr(bar + 3);
            while (!gloss.empty() && (gloss.back() == ' ' || gloss.back() == '\r')) {
                gloss.pop_back();
            }
            // Semicolons part the definition from its examples, so turning them into full stops
            // makes sentences. The gloss `a cat; "it ran"` ends up as `A cat.  it ran .`, the
            // quotes having become spaces.
            std::replace(gloss.begin(), gloss.end(), ';', '.');
            std::replace(gloss.begin(), gloss.end(), '"', ' ');
            // The cast matters because toupper is undefined for a negative char, which a non-ASCII
            // byte can be.
            gloss[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(gloss[0])));
            glosses.push_back(gloss + ".");
        }
    }
    return glosses;
}

// Articles of about 5,000 bytes, paragraphs of about five sentences, `bytes` in all.
std::size_t WriteArticles(const std::filesystem::path& folder, std::size_t bytes) {
    std::filesystem::create_directories(folder);
    const std::vector<std::string> glosses = Glosses();
    std::size_t written = 0;
    std::size_t next = 0;
    // `bytes` is a lower bound: whole articles are written until it is reached, so the total can
    // exceed it by part of an article. The true total is returned for the report.
    for (int n = 1; written < bytes; ++n) {
        std::string article;
        while (article.size() < 5000) {
            for (int s = 0; s < 5; ++s) {
                // `next` carries on from one article to the next and wraps round when the glosses
                // run out, so a large corpus repeats them. The modulo needs at least one gloss.
                article += glosses[next++ % glosses.size()];
                article += ' ';
            }
            article += "\r\n\r\n";
        }
        // The temporary stream is closed at the end of this statement, so the article is flushed
        // before the next one begins.
        std::ofstream(folder / ("article" + std::to_string(n) + ".txt"), std::ios::binary)
            << article;
        written += article.size();
    }
    return written;
}

// Runs in the child. It reads the folders and the list that Parent prepared under `work`, so the
// names "in", "out", "app" and "thesaurus.syn" must agree between the two. The folder scan and the
// setting up of the context happen before the clock starts; whatever RunJob itself loads is part
// of the time.
double Run(const std::filesystem::path& work, SynonymSource source, std::size_t workers) {
    RowList scan;
    ScanArticleFolder((work / "in").string(), scan);
    QuietObserver observer;
    RunContext context(observer, work / "app");
    if (workers > 0) {
        context.UseWorkers(workers);
    }
    JobSettings settings;
    settings.InputFolder = (work / "in").string();
    settings.OutputFolder = (work / "out").string();
    settings.Synonym = true;
    settings.ReplacementLevel = 2;
    settings.Copies = 1;
    // Set for both sources, so that the settings of the two runs differ in Source alone.
    settings.SynonymListPath = (work / "thesaurus.syn").string();
    settings.Source = source;
    const auto start = Clock::now();
    RunJob(settings, scan.rows, context);
    return SecondsSince(start);
}

struct Measured {
    double seconds = 0;
    double peakMiB = 0;
};

// Starts one child and parses the line main prints for it: seconds, then peak KiB. "1.84 215040"
// becomes 1.84 s and 215040 / 1024 = 210 MiB. --small and --keep are not passed on, because a
// child neither writes the corpus nor removes the folder.
Measured Spawn(const std::string& self, const std::string& step, const BenchOptions& options,
               const std::filesystem::path& work) {
    std::vector<std::string> args = {"--child", step, "--work", work.string()};
    if (options.workers > 0) {
        args.push_back("--workers");
        args.push_back(std::to_string(options.workers));
    }
    std::istringstream out(RunChildProcess(self, args, step));
    Measured measured;
    long peakKiB = 0;
    out >> measured.seconds >> peakKiB;
    measured.peakMiB = static_cast<double>(peakKiB) / 1024.0;
    return measured;
}

int Parent(const std::string& self, const BenchOptions& options) {
    if (!WordNetInstalled() || !std::filesystem::exists(kThesaurus)) {
        std::cerr << "needs WordNet (wordnet-base, wordnet-sense-index) and " << kThesaurus
                  << " (mythes-en-us)\n";
        return 1;
    }
    const std::filesystem::path work = WorkFolder(options.work, "parafold-dictionary-bench-");
    // This clock is read when the corpus line is printed, so its figure also includes the
    // thesaurus import and the opening of the dictionary.
    const auto preparing = Clock::now();
    // The shifts count in MiB: 2u << 20 is 2097152 bytes, 20u << 20 is 20971520.
    const std::size_t bytes = WriteArticles(work / "in", options.small ? (2u << 20) : (20u << 20));
    std::filesystem::create_directories(work / "app");
    std::filesystem::create_directories(work / "out");
    ThesaurusImportRequest import;
    import.thesaurus = kThesaurus;
    import.list = work / "thesaurus.syn";
    ImportThesaurus(import);
    // The dictionary's cache is made here, so each run reads it as a user's second run does.
    const auto opening = Clock::now();
    EnglishDictionary::Open();
    std::cout << "Corpus: " << Fixed(static_cast<double>(bytes) / 1048576.0)
              << " MiB of WordNet's definitions in articles of about 5000 bytes, written in "
              << Fixed(SecondsSince(preparing)) << " s (the dictionary's cache "
              << Fixed(SecondsSince(opening), 3) << " s)\n";
    std::cout << "Synonym replacement, level 2, one copy, "
              << (options.workers > 0 ? std::to_string(options.workers) : std::string("every"))
              << " worker(s):\n";

    constexpr int kRuns = 3;
    std::vector<double> listSeconds, dictionarySeconds, ratios;
    double listPeak = 0;
    double dictionaryPeak = 0;
    for (int i = 0; i < kRuns; ++i) {
        const Measured list = Spawn(self, "list", options, work);
        const Measured dictionary = Spawn(self, "dictionary", options, work);
        listSeconds.push_back(list.seconds);
        dictionarySeconds.push_back(dictionary.seconds);
        // Each ratio compares two neighbouring runs, so a slow spell of the machine weighs on both
        // sides. The median of these can differ from the ratio of the medians: lists of 1, 2, 4 s
        // against 2, 2, 6 s give ratios 2, 1, 1.5 and so 1.5, while the medians give 2 / 2 = 1.
        ratios.push_back(dictionary.seconds / list.seconds);
        // Memory is judged by the worst run, not the median, so one high peak is enough to show in
        // the report.
        listPeak = std::max(listPeak, list.peakMiB);
        dictionaryPeak = std::max(dictionaryPeak, dictionary.peakMiB);
    }
    std::cout << "  the English thesaurus as a list: " << Fixed(Median(listSeconds)) << " s (runs "
              << Listed(listSeconds) << "), peak " << Fixed(listPeak, 1) << " MiB\n";
    std::cout << "  the English dictionary:          " << Fixed(Median(dictionarySeconds))
              << " s (runs " << Listed(dictionarySeconds) << "), peak " << Fixed(dictionaryPeak, 1)
              << " MiB\n";
    std::cout << "  dictionary / list = " << Fixed(Median(ratios)) << " (target at most 2; runs "
              << Listed(ratios) << "), memory " << Fixed(dictionaryPeak - listPeak, 1)
              << " MiB more (target at most 150)\n";
    // Only a folder made by WorkFolder is removed; one named with --work stays even without
    // --keep, since it may hold the user's own files.
    if (!options.keep && options.work.empty()) {
        std::filesystem::remove_all(work);
    }
    return 0;
}

}  // namespace
}  // namespace pf::bench

int main(int argc, char** argv) {
    using namespace pf::bench;
    const auto options = ParseBenchOptions(argc, argv);
    if (!options) {
        std::cerr << "usage: dictionary_bench [--small] [--keep] [--work DIR] [--workers N]\n";
        return 2;
    }
    try {
        if (!options->child.empty()) {
            // Any step name other than "dictionary" selects the list, so a new step needs its own
            // case here.
            const auto source = options->child == "dictionary" ? pf::SynonymSource::Dictionary
                                                               : pf::SynonymSource::List;
            const double seconds = Run(options->work, source, options->workers);
            // The peak is read after Run has returned, so it covers the whole run. Standard output
            // must carry these two numbers first and in this order, because Spawn reads them by
            // position.
            std::cout << seconds << " " << PeakResidentKiB() << "\n";
            return 0;
        }
        return Parent(argv[0], *options);
    } catch (const std::exception& error) {
        // In a child this text goes to the standard error it shares with the parent, and the exit
        // code 1 makes RunChildProcess throw there, which ends the whole benchmark.
        std::cerr << "dictionary_bench: " << error.what() << "\n";
        return 1;
    }
}
