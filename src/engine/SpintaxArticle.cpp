#include "engine/SpintaxArticle.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/OutputPath.h"
#include "engine/ReplaceSynonyms.h"
#include "engine/Spintax.h"

namespace pf {

namespace {

// Plays back a given sequence of draws (0 past its end) and notes how many choices each draw
// had, so that every outcome of a drawing can be walked through.
class WalkingRandom : public RandomSource {
public:
    explicit WalkingRandom(const std::vector<std::uint64_t>& path) : path_(path) {}
    std::uint64_t Below(std::uint64_t count) override {
        counts.push_back(count);
        const std::size_t at = counts.size() - 1;
        return at < path_.size() ? path_[at] % count : 0;
    }
    void ReseedFromClock() override {}

    std::vector<std::uint64_t> counts;

private:
    const std::vector<std::uint64_t>& path_;
};

// A drawing gives more outcomes than a word can sensibly offer: the rest is left out.
constexpr std::size_t kMaxOutcomes = 256;

// Every outcome of `draw` over every sequence of draws, in the order of the draws.
std::vector<std::string> EveryOutcome(
    const std::function<std::optional<std::string>(RandomSource&)>& draw) {
    std::vector<std::string> outcomes;
    std::vector<std::uint64_t> path;
    for (std::size_t run = 0; run < kMaxOutcomes; ++run) {
        WalkingRandom random(path);
        if (auto outcome = draw(random)) {
            outcomes.push_back(std::move(*outcome));
        }
        // The next sequence: the last draw that has a choice left takes it, later ones start
        // again from the first.
        path.resize(random.counts.size(), 0);
        std::size_t i = path.size();
        while (i > 0 && path[i - 1] + 1 >= random.counts[i - 1]) {
            --i;
        }
        if (i == 0) {
            break;
        }
        ++path[i - 1];
        path.resize(i);
    }
    return outcomes;
}

std::vector<std::string> ChoicesOfWord(const ArticleWords& article, std::size_t position,
                                       const ReplacementSources& sources, const WordRules& rules) {
    const std::string_view word = article.words[position];
    std::vector<std::string> choices;
    // The list first, by its rules; the dictionary for a word the list does not replace.
    if (sources.groups != nullptr && article.listChoices) {
        // Judged by the model: the members that fit the word's sentence, as a copy draws them.
        for (const Replacement& replacement : article.listChoices->At(position)) {
            choices.push_back(replacement.text);
        }
    } else if (sources.groups != nullptr) {
        choices = EveryOutcome([&](RandomSource& random) {
            return ReplaceWord(word, *sources.groups, *sources.ignored, random, rules);
        });
    }
    if (choices.empty() && article.language && sources.source != SynonymSource::List) {
        for (const Replacement& replacement : article.language->At(position)) {
            choices.push_back(replacement.text);
        }
    }
    // A choice that writes the word as it stands changes nothing; each choice once.
    std::vector<std::string> distinct;
    for (std::string& choice : choices) {
        if (choice != word &&
            std::find(distinct.begin(), distinct.end(), choice) == distinct.end()) {
            distinct.push_back(std::move(choice));
        }
    }
    return distinct;
}

// Punctuation, blanks and line breaks: what can stand outside a brace when every choice has it.
bool IsAroundWords(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 128 && std::isalnum(byte) == 0;
}

// The brace of the choices, the punctuation and line breaks every choice starts or ends with
// written outside it ("({big|large})." rather than "{(big).|(large).}"), as long as no choice
// is left empty.
std::string Brace(const std::vector<std::string>& choices) {
    std::size_t shortest = SIZE_MAX;
    for (const std::string& choice : choices) {
        shortest = std::min(shortest, choice.size());
    }
    const auto sameAt = [&](auto at) {
        const char c = at(choices.front());
        return IsAroundWords(c) &&
               std::all_of(choices.begin(), choices.end(),
                           [&](const std::string& choice) { return at(choice) == c; });
    };
    std::size_t front = 0;
    while (front + 1 < shortest &&
           sameAt([front](const std::string& choice) { return choice[front]; })) {
        ++front;
    }
    std::size_t back = 0;
    while (front + back + 1 < shortest &&
           sameAt([back](const std::string& choice) { return choice[choice.size() - 1 - back]; })) {
        ++back;
    }
    std::vector<std::string> inner;
    for (const std::string& choice : choices) {
        inner.push_back(choice.substr(front, choice.size() - front - back));
    }
    const std::string& first = choices.front();
    return EscapeSpintax(std::string_view(first).substr(0, front)) + SpintaxChoices(inner) +
           EscapeSpintax(std::string_view(first).substr(first.size() - back));
}

}  // namespace

std::vector<std::vector<std::string>> ReplacementChoices(const ArticleWords& article,
                                                         const ReplacementSources& sources,
                                                         bool keepCase) {
    const WordRules rules{article.encoding, keepCase};
    std::vector<std::vector<std::string>> choices(article.words.size());
    for (std::size_t i = 0; i < article.words.size(); ++i) {
        choices[i] = ChoicesOfWord(article, i, sources, rules);
    }
    return choices;
}

std::string SpintaxOfArticle(const ArticleWords& article, const ReplacementSources& sources,
                             bool keepCase) {
    const std::vector<std::vector<std::string>> choices =
        ReplacementChoices(article, sources, keepCase);
    const std::string_view text = article.text;
    const auto startOf = [&](std::size_t i) {
        return static_cast<std::size_t>(article.words[i].data() - text.data());
    };
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t written = 0;
    for (std::size_t i = 0; i < article.words.size(); ++i) {
        const std::string_view word = article.words[i];
        out += EscapeSpintax(text.substr(written, startOf(i) - written));
        written = startOf(i) + word.size();
        // A copy writes "a" or "an" as the next word's replacement needs (where the dictionary
        // reads the text): the brace then holds both words.
        if (article.language && i + 1 < article.words.size() && !choices[i + 1].empty()) {
            const bool agrees = std::any_of(
                choices[i + 1].begin(), choices[i + 1].end(),
                [&](const std::string& next) { return AgreeingArticle(word, next) != word; });
            if (agrees) {
                const std::string_view next = article.words[i + 1];
                const std::string between(text.substr(written, startOf(i + 1) - written));
                std::vector<std::string> pair{std::string(word) + between + std::string(next)};
                for (const std::string& choice : choices[i + 1]) {
                    pair.push_back(AgreeingArticle(word, choice) + between + choice);
                }
                out += Brace(pair);
                written = startOf(i + 1) + next.size();
                ++i;
                continue;
            }
        }
        if (choices[i].empty()) {
            out += EscapeSpintax(word);
            continue;
        }
        std::vector<std::string> group{std::string(word)};
        group.insert(group.end(), choices[i].begin(), choices[i].end());
        out += Brace(group);
    }
    out += EscapeSpintax(text.substr(written));
    return out;
}

namespace {

// The article's spintax into `file`. An article in pieces is written piece by piece: a piece
// ends just after a space and the list's choices for a word read that word alone, so the
// pieces' spintax put together is the whole article's (the dictionary's read each piece's
// sentences, as the copies do).
void WriteSpintax(const ArticleWords& article, const ReplacementSources& sources, bool keepCase,
                  AtomicFileWriter& file) {
    if (article.pieceEnds.empty()) {
        file.Write(SpintaxOfArticle(article, sources, keepCase));
        return;
    }
    ArticleWords piece;
    piece.encoding = article.encoding;
    std::size_t start = 0;
    for (const std::size_t end : article.pieceEnds) {
        piece.text.assign(std::string_view(article.text).substr(start, end - start));
        ReadPiece(piece, article, keepCase);
        file.Write(SpintaxOfArticle(piece, sources, keepCase));
        start = end;
    }
}

}  // namespace

std::string SpintaxFileName(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) {
        return fileName + " spintax";
    }
    return fileName.substr(0, dot) + " spintax" + fileName.substr(dot);
}

PreparedSpintax PrepareSpintax(const SynonymArticle& article) {
    PreparedSpintax spintax;
    spintax.name = SpintaxFileName(article.Name());
    try {
        const SynonymArticle::SpintaxStart start = article.StartOfSpintax();
        if (!start.words) {
            // An article gone since the run began gets nothing, as its copies do.
            spintax.sourceIsSpintax = !start.invalid && !start.vanished;
            spintax.sourceInvalid = start.invalid || start.vanished;
            return spintax;
        }
        spintax.path = OutputFilePath(article.OutputFolder(), spintax.name);
        auto file = std::make_unique<AtomicFileWriter>(spintax.path);
        file->WriteTextAs(start.words->mark);
        WriteSpintax(*start.words, article.Sources(), article.KeepCase(), *file);
        file->CloseWithoutSync();
        spintax.file = std::move(file);
    } catch (...) {
        spintax.error = std::current_exception();
    }
    return spintax;
}

void ShowSpintax(PreparedSpintax& spintax, const std::string& articleName, RunContext& context) {
    if (spintax.error) {
        std::rethrow_exception(spintax.error);
    }
    if (spintax.sourceInvalid) {
        return;
    }
    if (spintax.sourceIsSpintax) {
        context.AddLogLine(": " + articleName +
                           " is spintax itself: no spintax of its copies is written");
    } else {
        context.Commits().Hand(std::move(spintax.file));
        context.AddLogLine(": Saving spintax " + spintax.name);
    }
    context.ServiceUserInterface();
}

}  // namespace pf
