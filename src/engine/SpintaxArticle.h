#pragma once

// The spintax an article's copies are drawn from: the article with every word a copy could
// replace written as {word|synonym|...}, the synonyms as a copy would write them in that
// sentence (capitals, punctuation, "a" or "an" before them). Any spintax tool renders it into
// copies like the run's. Made beside the run's thread, shown and put in place on it.

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "common/AtomicFileWriter.h"
#include "engine/RunContext.h"
#include "engine/SynonymCopy.h"

namespace pf {

// The text of every choice the replacement could make for each word, the word itself left
// out; empty for a word no copy replaces.
std::vector<std::vector<std::string>> ReplacementChoices(const ArticleWords& article,
                                                         const ReplacementSources& sources,
                                                         bool keepCase);

// The article as spintax.
std::string SpintaxOfArticle(const ArticleWords& article, const ReplacementSources& sources,
                             bool keepCase);

// "name spintax.ext", as a copy's name puts its number before the extension.
std::string SpintaxFileName(const std::string& fileName);

struct PreparedSpintax {
    std::string name;  // the file's name, for the log
    std::string path;
    std::unique_ptr<AtomicFileWriter> file;  // written, waiting to be put in place
    std::exception_ptr error;                // reading the article or writing the file failed
    bool sourceIsSpintax = false;            // its copies spin their own versions: none made
    bool sourceInvalid = false;              // its spintax is not valid (logged already)
};

// Works out and writes the article's spintax into a temporary file; any thread.
PreparedSpintax PrepareSpintax(const SynonymArticle& article);

// On the run's thread: puts the file in place and logs it, or rethrows its error.
void ShowSpintax(PreparedSpintax& spintax, const std::string& articleName, RunContext& context);

}  // namespace pf
