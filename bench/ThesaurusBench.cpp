// Imports a thesaurus into a fresh synonym list and reports the time it took and what came of
// it: bench/run.sh thesaurus [THESAURUS.dat] [repeats] [LIST.syn]. The default thesaurus is the
// English one that Debian's mythes-en-us package installs; a list path keeps the last list
// there.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "common/FileError.h"
#include "wordlists/ThesaurusImport.h"

int main(int argc, char** argv) {
    const std::filesystem::path thesaurus =
        argc > 1 ? argv[1] : "/usr/share/mythes/th_en_US_v2.dat";
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::error_code error;
    if (!std::filesystem::is_regular_file(thesaurus, error)) {
        std::fprintf(stderr, "no thesaurus at %s\n", thesaurus.string().c_str());
        return 1;
    }
    const auto folder = std::filesystem::temp_directory_path() /
                        ("parafold-thesaurus-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    double best = 1e9;
    try {
        for (int i = 0; i < repeats; ++i) {
            const auto list = folder / "imported.syn";
            std::filesystem::remove(list, error);
            const auto start = std::chrono::steady_clock::now();
            const pf::ThesaurusImportResult result = pf::ImportThesaurus({thesaurus, list, {}, {}});
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            best = std::min(best, seconds);
            std::printf("import %d: %.3f s, %zu groups added, %zu skipped, list %ju bytes\n", i + 1,
                        seconds, result.added, result.skipped,
                        static_cast<std::uintmax_t>(std::filesystem::file_size(list)));
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        std::filesystem::remove_all(folder, error);
        return 1;
    }
    std::printf("best of %d: %.3f s for %ju bytes of thesaurus\n", repeats, best,
                static_cast<std::uintmax_t>(std::filesystem::file_size(thesaurus)));
    if (argc > 3) {
        std::filesystem::copy_file(folder / "imported.syn", argv[3],
                                   std::filesystem::copy_options::overwrite_existing, error);
    }
    std::filesystem::remove_all(folder, error);
    return 0;
}
