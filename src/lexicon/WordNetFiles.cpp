/*
 * Lists the thirteen WordNet files the dictionary reads, gives the folders it reads from and
 * caches in, and tests an installation against that same list, so a name added to the list is
 * demanded by the test as well.
 */
#include "lexicon/WordNetFiles.h"

#include "common/AppFolder.h"

#include <cstdlib>
#include <system_error>

namespace pf {

namespace {

constexpr const char* kWordNetFileNames[] = {
    "index.noun", "index.verb", "index.adj", "index.adv", "data.noun", "data.verb",   "data.adj",
    "data.adv",   "noun.exc",   "verb.exc",  "adj.exc",   "adv.exc",   "index.sense",
};

}  // namespace

std::span<const char* const> WordNetFileNames() {
    return kWordNetFileNames;
}

std::filesystem::path DefaultWordNetFolder() {
    return "/usr/share/wordnet";
}

std::filesystem::path DefaultLexiconCacheFolder() {
    return UserCacheFolder();
}

bool WordNetInstalled(const std::filesystem::path& folder) {
    for (const char* name : kWordNetFileNames) {
        // With an error_code the test does not throw: a folder that cannot be read counts as one
        // without the file.
        std::error_code error;
        if (!std::filesystem::is_regular_file(folder / name, error)) {
            return false;
        }
    }
    return true;
}

std::string WordNetMissingMessage() {
    return "The English dictionary needs WordNet: install the Debian packages wordnet-base and "
           "wordnet-sense-index (sudo apt-get install wordnet-base wordnet-sense-index).";
}

}  // namespace pf
