// The encoder's forward pass against PyTorch's on the same model and the same sequences:
// passes a second and peak memory, with 1 and 2 threads, for sequences of 32 and 64 pieces.
// Each measurement is a process of its own: ours is this program with --child, PyTorch's is
// bench/model-pytorch.py. Ours runs one sequence per call on each thread (OpenBLAS on the
// calling thread), PyTorch one sequence per call with torch.set_num_threads(threads).
//
// Ours also runs batches of 8 sequences a call (HiddenStatesOfBatch), which read each weight
// matrix once for all eight. Every figure is the median of several rounds in which the
// measurements take turns.
//
//   model_bench [--model NAME]... [--seconds S] [--rounds N] [--small]

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "model/HubCache.h"
#include "model/HubDownload.h"
#include "model/MaskedLanguageModel.h"
#include "model/ModelError.h"

namespace pf::bench {

namespace {

// Plain English prose, cut into sequences of the lengths measured.
constexpr const char* kProse =
    "Dogs need a long walk every day, and a tired dog is a calm and happy dog. Feed your dog at "
    "the same time each morning, and keep fresh water where it can always reach it. Cats sleep "
    "for most of the day; a bored cat will scratch the sofa, so give it a post of its own and a "
    "quiet place to hide when visitors come. The committee met on Tuesday to review the budget "
    "for the coming year, and after a long discussion it agreed to delay its decision until the "
    "auditors had finished their report. Rain is expected across the north of the country over "
    "the weekend, with strong winds along the coast and temperatures well below the average for "
    "the season. She poured the tea into a tall glass, added a slice of lemon and drank it "
    "slowly while reading the letter her brother had sent from abroad. Modern trains are quieter "
    "than the old ones, but many travellers still prefer the slower lines that wind through the "
    "valleys and stop at every small station on the way. The museum opens at nine in the "
    "morning and closes at six, except on Mondays, when the galleries are cleaned and the "
    "lighting is checked by the staff.";

// With a batch of 8 this makes two full groups, 0 to 7 and 8 to 15, so no batch has to wrap round
// in the middle.
constexpr std::size_t kSequencesPerLength = 16;

// Sequences of `length` ids, special tokens included, from windows of the prose.
std::vector<std::vector<std::int32_t>> Sequences(const MaskedLanguageModel& model,
                                                 std::size_t length) {
    std::vector<std::int32_t> pieces;
    for (const TokenPiece& piece : model.Tokenize(kProse)) {
        pieces.push_back(piece.id);
    }
    std::vector<std::vector<std::int32_t>> sequences;
    // Two places go to the ids added at either end, so a length of 32 leaves 30 pieces of prose.
    // The length must be at least 2, as the subtraction is unsigned.
    const std::size_t body = length - 2;
    for (std::size_t i = 0; i < kSequencesPerLength; ++i) {
        // Each window begins 13 pieces after the last and wraps round before running off the end.
        // If the prose gave 200 pieces and body were 30, the starts would be taken modulo 170: i =
        // 14 gives 182 % 170 = 12, and the largest possible start, 169, ends at 199. The prose
        // must therefore yield more pieces than body.
        const std::size_t start = (i * 13) % (pieces.size() - body);
        std::vector<std::int32_t> ids{model.ClsId()};
        ids.insert(ids.end(), pieces.begin() + static_cast<std::ptrdiff_t>(start),
                   pieces.begin() + static_cast<std::ptrdiff_t>(start + body));
        ids.push_back(model.SepId());
        sequences.push_back(ids);
    }
    return sequences;
}

// Reads back what main writes: one sequence a line, its ids parted by blanks. An empty line
// becomes an empty sequence, and a file that cannot be opened gives an empty list.
std::vector<std::vector<std::int32_t>> ReadSequences(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::vector<std::int32_t>> sequences;
    for (std::string line; std::getline(in, line);) {
        std::istringstream ids(line);
        // The reference holds only until the next emplace_back may move the elements, so it is
        // used within this turn of the loop alone.
        std::vector<std::int32_t>& sequence = sequences.emplace_back();
        for (std::int32_t id = 0; ids >> id;) {
            sequence.push_back(id);
        }
    }
    return sequences;
}

// The child: the model opened, every thread a pass at a time over the sequences, for `seconds`.
int RunOurs(const std::string& folder, const std::string& idsFile, std::size_t threads,
            double seconds, std::size_t batch) {
    const auto model = MaskedLanguageModel::Open(folder);
    // At least one sequence is needed, because every index below is taken modulo their number.
    const auto sequences = ReadSequences(idsFile);
    // Four passes run before the clock starts, so the cost of the first calls stays out of the
    // rate. They go one sequence at a time, whatever the batch size.
    for (std::size_t i = 0; i < 4; ++i) {
        model->HiddenStates(sequences[i % sequences.size()]);
    }
    std::atomic<std::size_t> passes{0};
    std::atomic<bool> stop{false};
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::vector<std::vector<std::int32_t>> group;
            // Threads take interleaved groups: thread t starts at its own group and steps over
            // those of the others. With 2 threads and a batch of 8, thread 0 takes 0 to 7, then 16
            // to 23, which modulo 16 sequences is 0 to 7 again, while thread 1 stays on 8 to 15.
            for (std::size_t i = t * batch; !stop.load(std::memory_order_relaxed);
                 i += threads * batch) {
                if (batch == 1) {
                    model->HiddenStates(sequences[i % sequences.size()]);
                } else {
                    group.clear();
                    for (std::size_t b = 0; b < batch; ++b) {
                        group.push_back(sequences[(i + b) % sequences.size()]);
                    }
                    model->HiddenStatesOfBatch(group);
                }
                // Counts sequences, not calls, so a batch of 8 adds 8 and its rate compares
                // directly with single passes. Relaxed order is enough: the total is read only
                // after the joins.
                passes.fetch_add(batch, std::memory_order_relaxed);
            }
        });
    }
    while (SecondsSince(start) < seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Workers look at the flag only between calls, so each one finishes the call it is in.
    stop = true;
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Taken after the joins, because the calls still running at the stop are counted too. If 4 s
    // were asked for and the last call ended at 4.03 s, the passes are divided by 4.03.
    const double elapsed = SecondsSince(start);
    // ParseMeasure finds the numbers by these three labels, so a label changed here must be
    // changed there as well.
    std::cout << "passes " << passes.load() << " seconds " << elapsed << " peak_kib "
              << PeakResidentKiB() << "\n";
    return 0;
}

// A folder as it is; a model named as on the hub from its cache, fetched into it when missing.
std::string ModelFolder(const std::string& name) {
    // An existing directory comes first, so a local folder with the same relative path as a hub
    // name wins over the cache.
    if (std::filesystem::is_directory(name)) {
        return name;
    }
    if (const auto cached = FindCachedModel(name)) {
        return cached->string();
    }
    HubDownloadRequest request;
    request.name = name;
    return DownloadModel(request).string();
}

struct Measure {
    double passesPerSecond = 0;
    long peakKiB = 0;
};

// Scans word by word and skips words it does not know, so other output around the figures does no
// harm. "passes 820 seconds 4.1 peak_kib 512000" gives 200 passes a second. A label that never
// appears leaves its figure at 0.
Measure ParseMeasure(const std::string& output) {
    std::istringstream in(output);
    std::string word;
    double passes = 0, seconds = 0;
    Measure measure;
    while (in >> word) {
        if (word == "passes") {
            in >> passes;
        } else if (word == "seconds") {
            in >> seconds;
        } else if (word == "peak_kib") {
            in >> measure.peakKiB;
        }
    }
    // Output without a time yields a rate of 0 instead of a division by zero.
    measure.passesPerSecond = seconds > 0 ? passes / seconds : 0;
    return measure;
}

}  // namespace

}  // namespace pf::bench

// Plays both parts: with --child it makes one measurement, prints it and returns; otherwise it
// writes the sequences to a file for each model and length, starts the children on it round by
// round, and prints a row for each number of threads.
int main(int argc, char** argv) {
    using namespace pf::bench;
    std::vector<std::string> models;
    double seconds = 4;
    std::size_t rounds = 3;
    std::string self = argv[0];
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // The five values come in a fixed order: folder, ids file, threads, seconds, batch. It
            // must match the list the parent builds below.
            if (arg == "--child" && i + 5 < argc) {
                return RunOurs(argv[i + 1], argv[i + 2], std::stoul(argv[i + 3]),
                               std::stod(argv[i + 4]), std::stoul(argv[i + 5]));
            } else if (arg == "--model" && i + 1 < argc) {
                models.push_back(argv[++i]);
            } else if (arg == "--seconds" && i + 1 < argc) {
                seconds = std::stod(argv[++i]);
            } else if (arg == "--rounds" && i + 1 < argc) {
                // At least one round, since a median needs a figure to work on.
                rounds = std::max(1ul, std::stoul(argv[++i]));
            } else if (arg == "--small") {
                // Options apply in the order given: "--small --seconds 3" runs one round of 3 s,
                // while the reverse order runs one of 1 s.
                seconds = 1;
                rounds = 1;
            } else {
                std::cerr << "usage: model_bench [--model NAME]... [--seconds S] [--rounds N] "
                             "[--small]\n";
                return 2;
            }
        }
        if (models.empty()) {
            models = {"distilbert/distilbert-base-uncased", "google-bert/bert-base-uncased"};
        }
        const std::string script = std::string(PF_BENCH_SOURCE_DIR) + "/model-pytorch.py";
        std::printf(
            "Forward passes a second (median of %zu rounds, %.0f s each) and peak memory; "
            "ratios are ours / PyTorch's.\n",
            rounds, seconds);
        // The column widths repeat those of the row format below; change both together.
        std::printf("%-36s %6s %7s %9s %9s %6s %9s %6s %8s %9s %6s\n", "model", "pieces", "threads",
                    "ours/s", "torch/s", "ratio", "batch8/s", "ratio", "ours MiB", "torch MiB",
                    "ratio");
        for (const std::string& name : models) {
            // Settled once in the parent, so the children get a folder and any download is over
            // before a measurement starts.
            const std::string folder = ModelFolder(name);
            // Used here only to turn the prose into ids; each child of ours opens the model again
            // for itself.
            const auto model = pf::MaskedLanguageModel::Open(folder);
            for (const std::size_t length : {32u, 64u}) {
                // The process id keeps two benchmarks running at once from writing over each
                // other's sequences.
                const std::string idsFile =
                    "/tmp/parafold-model-bench-" + std::to_string(::getpid()) + ".ids";
                {
                    // The enclosing block closes the stream, so all the lines are written out
                    // before a child reads the file.
                    std::ofstream out(idsFile);
                    for (const auto& sequence : Sequences(*model, length)) {
                        for (std::size_t i = 0; i < sequence.size(); ++i) {
                            out << (i > 0 ? " " : "") << sequence[i];
                        }
                        out << "\n";
                    }
                }
                for (const std::size_t threads : {1u, 2u}) {
                    // Both programs get these four values in this order. Ours takes the batch size
                    // after them, so it has to be appended last.
                    const std::vector<std::string> args{folder, idsFile, std::to_string(threads),
                                                        std::to_string(seconds)};
                    std::vector<double> ours, batched, torch;
                    Measure ourMemory, torchMemory;
                    // The three take turns, so that a busy moment of the machine falls on all.
                    for (std::size_t round = 0; round < rounds; ++round) {
                        for (const std::size_t batch : {1u, 8u}) {
                            std::vector<std::string> ourArgs{"--child"};
                            ourArgs.insert(ourArgs.end(), args.begin(), args.end());
                            ourArgs.push_back(std::to_string(batch));
                            const Measure measure =
                                ParseMeasure(RunChildProcess(self, ourArgs, "our pass"));
                            (batch == 1 ? ours : batched).push_back(measure.passesPerSecond);
                            // The memory column describes single-sequence runs only, to match how
                            // PyTorch is run; the peak of the batched run is dropped.
                            if (batch == 1) {
                                ourMemory.peakKiB = std::max(ourMemory.peakKiB, measure.peakKiB);
                            }
                        }
                        // python3 as the PATH finds it: the one with torch and transformers.
                        std::vector<std::string> torchArgs{"TRANSFORMERS_VERBOSITY=error",
                                                           "HF_HUB_DISABLE_PROGRESS_BARS=1",
                                                           "python3", script};
                        // env takes the leading NAME=value words as variables for the command, so
                        // they must stay ahead of python3; what is appended here reaches the
                        // script as its arguments.
                        torchArgs.insert(torchArgs.end(), args.begin(), args.end());
                        const Measure measure = ParseMeasure(
                            RunChildProcess("/usr/bin/env", torchArgs, "PyTorch's pass"));
                        torch.push_back(measure.passesPerSecond);
                        torchMemory.peakKiB = std::max(torchMemory.peakKiB, measure.peakKiB);
                    }
                    // Divisor of both speed ratios: 240 passes a second against 180 gives 1.33, so
                    // above 1 ours is faster. For the memory ratio it is the other way round, and
                    // below 1 means ours needs less.
                    const double torchRate = Median(torch);
                    std::printf("%-36s %6zu %7zu %9.1f %9.1f %6.2f %9.1f %6.2f %8.0f %9.0f %6.2f\n",
                                name.c_str(), length, threads, Median(ours), torchRate,
                                Median(ours) / torchRate, Median(batched),
                                Median(batched) / torchRate, ourMemory.peakKiB / 1024.0,
                                torchMemory.peakKiB / 1024.0,
                                static_cast<double>(ourMemory.peakKiB) / torchMemory.peakKiB);
                    // With a single round the list would only repeat the medians in the row.
                    if (rounds > 1) {
                        std::printf("    rounds: ours %s; batch8 %s; torch %s\n",
                                    Listed(ours).c_str(), Listed(batched).c_str(),
                                    Listed(torch).c_str());
                    }
                    // Shows each row as soon as it is measured, even when the output goes to a
                    // pipe or a file.
                    std::fflush(stdout);
                }
                // Removed only after both thread counts, whose children all read the same file.
                std::remove(idsFile.c_str());
            }
        }
    } catch (const std::exception& error) {
        // Failures while measuring end with 1, a wrong option with 2. A value that is no number,
        // as in "--seconds abc", also ends up here, because std::stod throws.
        std::cerr << "model_bench: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
