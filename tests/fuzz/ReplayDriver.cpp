// Runs a fuzz target without libFuzzer: every file of its seed corpus, then inputs made from
// them by deterministic mutations, for a number of inputs or a number of seconds. The same
// arguments always give the same inputs, so a failure is reproduced by running again with
// --trace (prints each input's number) and saved with --write-input.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTargets.h"

namespace {

using Bytes = std::string;

struct Options {
    std::string target;
    std::filesystem::path corpus;
    // Counts only while seconds is not above zero; otherwise the clock alone ends the run.
    std::uint64_t mutations = 2000;
    double seconds = 0;  // when set, mutate until this much time has passed
    std::uint64_t seed = 0;
    std::size_t maxLength = 4096;
    bool trace = false;
    // Inputs are numbered from 0, so -1 matches none of them and nothing is saved.
    std::int64_t writeInput = -1;  // the number of the input to save instead of running
    std::filesystem::path writeTo;
};

// Pieces of the formats the targets read, so that mutations reach past the first check.
const std::string_view kTokens[] = {"<%%",
                                    "%%>",
                                    "<%%/",
                                    "\r\n",
                                    "\r",
                                    "\n",
                                    std::string_view("\0", 1),
                                    "^",
                                    "/",
                                    "$",
                                    "$4",
                                    "$zz",
                                    "$41",
                                    "\xAF",
                                    "\xAFOK",
                                    "OK",
                                    "-1",
                                    "0",
                                    "True",
                                    "false",
                                    "2147483648",
                                    "InputFolder",
                                    "Swap",
                                    "Header",
                                    "TB5",
                                    "LastNewsId",
                                    "SynFileName",
                                    "Banner1",
                                    "Welcome1",
                                    "Link1",
                                    "ApplicationName",
                                    "BranderType",
                                    "Master",
                                    "%%AFFILIATEID%%",
                                    "\xC3\xA9",
                                    "\xE9",
                                    "\xEF\xBB\xBF",
                                    "\xC2",
                                    "INVALIDNEWS",
                                    " ",
                                    "\t"};

// A small generator whose numbers follow from the seed by unsigned 64-bit arithmetic alone. The
// standard library's distributions may differ from one library to another, which would break the
// promise that the same arguments give the same inputs.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A count of zero gives 0 without a division by zero, and without using up a number of the
    // sequence.
    std::size_t Below(std::size_t count) { return count == 0 ? 0 : Next() % count; }

private:
    std::uint64_t state_;
};

// Makes one of eight equally likely edits, two of which insert a token. The number and order of
// the draws are part of what makes a run repeatable: one draw more or less changes every later
// input of the same seed.
void MutateOnce(Bytes& input, const std::vector<Bytes>& corpus, SplitMix& random) {
    // The position may equal the size, so that insertions can also append. The two cases that
    // change a byte in place wrap it round: with 5 bytes, position 5 becomes byte 0.
    const std::size_t at = random.Below(input.size() + 1);
    switch (random.Below(8)) {
        case 0:  // flip a bit
            if (!input.empty()) {
                input[at % input.size()] ^= static_cast<char>(1u << random.Below(8));
            }
            break;
        case 1:  // set a byte
            if (!input.empty()) {
                input[at % input.size()] = static_cast<char>(random.Next());
            }
            break;
        case 2:  // insert a token
        case 3: {
            const auto token = kTokens[random.Below(std::size(kTokens))];
            // The length is passed along because one token is a single NUL, which would count as
            // empty text if read as a C string.
            input.insert(at, token.data(), token.size());
            break;
        }
        case 4:  // erase a run
            // At the end of the input this erases nothing, and a run that reaches past the end is
            // cut short there.
            input.erase(at, 1 + random.Below(16));
            break;
        case 5: {  // repeat a run
            // The run is copied out first, so it may be inserted anywhere, even inside the place
            // it came from.
            const Bytes run = input.substr(at, 1 + random.Below(32));
            input.insert(random.Below(input.size() + 1), run);
            break;
        }
        case 6: {  // splice in a piece of another input
            // The other input may be the empty one; then the start is 0 and the piece is empty.
            const Bytes& other = corpus[random.Below(corpus.size())];
            const std::size_t from = random.Below(other.size() + 1);
            input.insert(at, other.substr(from, 1 + random.Below(64)));
            break;
        }
        default:  // insert random bytes
            for (std::size_t n = 1 + random.Below(4); n > 0; --n) {
                // The iterator is made anew for each byte, because an insertion can move the
                // string's storage and leave older iterators dangling.
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(at),
                             static_cast<char>(random.Next()));
            }
            break;
    }
}

// Copies a random corpus entry, edits it one to eight times and only then cuts it to the limit, so
// edits beyond the limit are lost. The corpus must not be empty, which ReadCorpus ensures. Corpus
// entries run as they are, by contrast, are not cut.
Bytes MakeInput(const std::vector<Bytes>& corpus, SplitMix& random, std::size_t maxLength) {
    Bytes input = corpus[random.Below(corpus.size())];
    for (std::size_t n = 1 + random.Below(8); n > 0; --n) {
        MutateOnce(input, corpus, random);
    }
    if (input.size() > maxLength) {
        input.resize(maxLength);
    }
    return input;
}

std::vector<Bytes> ReadCorpus(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    // A folder is listed in no promised order, while mutations pick entries by index. Sorting ties
    // each index to the same file in every run, as long as the folder's files stay the same.
    std::sort(files.begin(), files.end());
    std::vector<Bytes> corpus;
    for (const auto& file : files) {
        std::ifstream stream(file, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(stream),
                            std::istreambuf_iterator<char>());
    }
    corpus.emplace_back();  // the empty input always takes part
    return corpus;
}

// Folds the name into a starting value for the generator, so that targets run with the same seed
// get different sequences. Unlike std::hash, the result does not depend on the library used.
std::uint64_t NameHash(std::string_view name) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

// The returned 2 becomes the exit code, which keeps wrong arguments apart from a finished run,
// which gives 0.
int Usage() {
    std::fprintf(stderr,
                 "usage: fuzz_replay TARGET CORPUS_FOLDER [--mutations N] [--seconds S] "
                 "[--seed N] [--max-length N] [--trace] [--write-input N FILE]\ntargets:");
    for (const auto& target : pf::fuzz::AllTargets()) {
        std::fprintf(stderr, " %.*s", static_cast<int>(target.name.size()), target.name.data());
    }
    std::fprintf(stderr, "\n");
    return 2;
}

// Reads the two fixed arguments, then the options in any order; a repeated option takes its last
// value. An option whose value is missing matches no branch and ends in the usage text, just as an
// unknown one does.
bool ParseOptions(int argc, char** argv, Options& options) {
    if (argc < 3) {
        return false;
    }
    options.target = argv[1];
    options.corpus = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--mutations" && hasValue) {
            options.mutations = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--seconds" && hasValue) {
            options.seconds = std::strtod(argv[++i], nullptr);
        } else if (arg == "--seed" && hasValue) {
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--max-length" && hasValue) {
            options.maxLength = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--write-input" && i + 2 < argc) {
            options.writeInput = std::strtoll(argv[++i], nullptr, 10);
            options.writeTo = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return Usage();
    }
    const auto targets = pf::fuzz::AllTargets();
    const auto target = std::find_if(targets.begin(), targets.end(),
                                     [&](const auto& t) { return t.name == options.target; });
    if (target == targets.end()) {
        std::fprintf(stderr, "unknown fuzz target \"%s\"\n", options.target.c_str());
        return Usage();
    }
    // With an error code passed in, a missing or unreadable path gives false instead of an
    // exception.
    std::error_code error;
    if (!std::filesystem::is_directory(options.corpus, error)) {
        std::fprintf(stderr, "no corpus folder \"%s\"\n", options.corpus.c_str());
        return 2;
    }
    const std::vector<Bytes> corpus = ReadCorpus(options.corpus);
    const auto run = [&](const Bytes& input) {
        target->run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    };

    // These inputs have no number, so --trace and --write-input concern mutated inputs only. They
    // run even when an input is to be saved.
    for (const Bytes& input : corpus) {
        run(input);
    }
    SplitMix random(NameHash(options.target) ^ options.seed);
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::uint64_t count = 0;
    for (;; ++count) {
        // Tested before an input is made, so --mutations 0 runs the corpus alone.
        if (options.seconds > 0 ? elapsed() >= options.seconds : count >= options.mutations) {
            break;
        }
        const Bytes input = MakeInput(corpus, random, options.maxLength);
        // All inputs before the wanted one are made and run as usual, since each depends on the
        // generator's state after the last. The wanted one is saved before it would run, so an
        // input that ends the process can still be written. Its number must be below the count of
        // mutations, and the seed, length limit and corpus must match the first run.
        if (static_cast<std::int64_t>(count) == options.writeInput) {
            std::ofstream(options.writeTo, std::ios::binary) << input;
            return 0;
        }
        // Printed before the run, so after a failure the last line names the input that caused it.
        if (options.trace) {
            std::fprintf(stderr, "input %llu (%zu bytes)\n", static_cast<unsigned long long>(count),
                         input.size());
        }
        run(input);
    }
    // Reached only when no input ended the process, since a failed check aborts.
    std::printf("%s: %zu corpus inputs and %llu mutated inputs in %.1f s, no failure\n",
                options.target.c_str(), corpus.size(), static_cast<unsigned long long>(count),
                elapsed());
    return 0;
}
