#pragma once

// One copy of the synonym replacement, in two halves. PrepareCopy does the work (reading the
// article once for all its copies, drawing the words and their synonyms, producing the copy's
// bytes) and touches nothing the user sees, so it can run on any thread. ShowCopy then does on
// the run's own thread what the user sees, in run order: the log lines, the gauge, the stop
// checks, and the file put in place whole, or the error at the point it belongs to.

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/AtomicFileWriter.h"
#include "common/Encoding.h"
#include "common/Random.h"
#include "engine/JobSettings.h"
#include "engine/RunContext.h"
#include "engine/Spintax.h"
#include "engine/WordListCache.h"
#include "lexicon/EnglishDictionary.h"
#include "wordlists/IgnoredKeywords.h"
#include "wordlists/SynonymGroups.h"

namespace pf {

// An article as its copies read it: the lines each ended by CR LF, and its words.
struct ArticleWords {
    TextEncoding encoding = TextEncoding::Utf8;  // decided from the whole article
    std::string text;
    // Views into `text`. From the synonym list, the pieces between single spaces; from the
    // dictionary, the runs of characters between blanks and line breaks.
    std::vector<std::string_view> words;
    // What the dictionary may put in place of each word, and the dictionary it reads; null
    // when it is not used.
    std::shared_ptr<const EnglishDictionary> dictionary;
    std::shared_ptr<const TextReplacements> language;
};

// Where a copy's replacements come from.
struct ReplacementSources {
    SynonymSource source = SynonymSource::List;
    const SynonymGroups* groups = nullptr;  // null when the list is not used
    const IgnoredKeywords* ignored = nullptr;
};

// What one copy drew, before anything is shown.
struct DrawnCopy {
    std::int64_t wordCount = 0;
    int percentage = 0;
    std::int64_t toChange = 0;
    // Position and new word of every replacement, in the order of the turns that made them.
    std::vector<std::pair<std::size_t, std::string>> replacements;
    // The turn that found no position left to try (and logs the shortfall); 0 when none did.
    std::int64_t shortfallTurn = 0;
    // Set when the stop flag ended the drawing early; such a copy is never shown.
    bool abandoned = false;
};

struct PreparedCopy {
    int number = 0;
    std::shared_ptr<const ArticleWords> article;
    DrawnCopy drawn;
    std::string path;  // where the copy goes
    // The article could not be read: the error follows the copy's first log line.
    std::exception_ptr readError;
    // The copy's path is not one the output folder can take.
    std::exception_ptr pathError;
    // The article holds spintax that is not valid: no copy of it is made.
    std::optional<SpintaxError> spintaxError;
    // The copy with every replacement, written beside the run's thread into a temporary file
    // that ShowCopy puts in place; a copy never shown takes its temporary file with it. Null
    // when that write failed: ShowCopy then writes the copy itself, where its error belongs.
    std::unique_ptr<AtomicFileWriter> file;
};

// The article of one call of the synonym replacement, with what its copies share: the lists,
// the settings and the text, read once by whichever copy needs it first.
class SynonymArticle {
public:
    // Decides on the run's thread whether the article gets copies (a level, an existing list
    // and an existing article) and takes the lists from the run's cache. Throws FileError when a
    // list cannot be read.
    SynonymArticle(const JobSettings& settings, std::string path, RunContext& context);
    // The same with the stamps of the lists and of the article already taken.
    SynonymArticle(const JobSettings& settings, std::string path, RunContext& context,
                   const WordListStamps& lists, const FileStamp& article);

    bool MakesCopies() const { return makesCopies_; }
    const std::string& Name() const { return name_; }
    int Copies() const { return copies_; }

    // Makes copy n, drawing from `random`. Safe to call from several threads at once.
    PreparedCopy Prepare(int n, RandomSource& random, const std::atomic<bool>& stop) const;

    // What the article's spintax is made of: the words every copy starts from, none for an
    // article that is spintax itself (each copy spins its own) or whose spintax is not valid.
    // Throws FileError when the article cannot be read.
    struct SpintaxStart {
        std::shared_ptr<const ArticleWords> words;
        bool invalid = false;
    };
    SpintaxStart StartOfSpintax() const {
        const Start& start = ReadStart();
        return {start.words, start.error.has_value()};
    }
    ReplacementSources Sources() const { return {source_, groups_.get(), ignored_.get()}; }
    bool KeepCase() const { return keepCase_; }
    const std::string& OutputFolder() const { return outputFolder_; }

private:
    // The article as its copies start from it: the words every copy shares, or the spintax
    // each copy spins first (or why it cannot).
    struct Start {
        std::shared_ptr<const ArticleWords> words;
        std::optional<Spintax> spintax;
        std::optional<SpintaxError> error;
    };
    const Start& ReadStart() const;
    std::shared_ptr<const ArticleWords> MakeWords(std::string bytes) const;

    std::string path_;
    std::string name_;
    std::string outputFolder_;
    int percentage_ = 0;
    int copies_ = 0;
    bool keepCase_ = false;
    bool makesCopies_ = false;
    bool spinsSpintax_ = false;  // the inputs are source articles, not a swap's articles
    SynonymSource source_ = SynonymSource::List;
    std::shared_ptr<const SynonymGroups> groups_;
    std::shared_ptr<const EnglishDictionary> dictionary_;
    std::shared_ptr<const IgnoredKeywords> ignored_;
    mutable std::mutex startMutex_;
    mutable std::optional<Start> start_;
};

// The drawing of one copy: the turns of the replacement, as many as toChange, each trying
// positions until one word is replaced or none is left. Checks `stop` only to give up early.
DrawnCopy DrawCopy(const ArticleWords& article, int percentage, bool keepCase,
                   const ReplacementSources& sources, RandomSource& random,
                   const std::atomic<bool>& stop);

// The article with the first `kept` replacements put in place of their words, the text
// between the words as it stands; "a" and "an" before a word the dictionary replaced agree
// with the new word.
std::string RenderCopy(const ArticleWords& article,
                       const std::vector<std::pair<std::size_t, std::string>>& replacements,
                       std::size_t kept);

// Shows copy `copy` of the article named `name` as a run on one thread would, and puts its
// file in place (appending it to SynonymOutputs). A stop met during the turns writes the copy
// with the replacements of the turns before it. Rethrows the copy's error after the log lines
// that come before it.
void ShowCopy(const PreparedCopy& copy, const std::string& name, RunContext& context);

}  // namespace pf
