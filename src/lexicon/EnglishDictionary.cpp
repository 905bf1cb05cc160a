#include "lexicon/EnglishDictionary.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "common/CaseFolding.h"
#include "common/StringUtils.h"
#include "lexicon/Morphology.h"

namespace pf {

namespace {

// How the choice is weighed, tuned on the benchmark's trial part by these general rules only:
// - a sense's prior is its tag count, plus 1/(its place in WordNet's order) so that untagged
//   senses keep that order; every word the sentence shares with the sense's signature
//   multiplies its chance by exp(kContextPull x the word's information);
// - the likeliest kSensesConsidered senses give their members, each with the sense's chance
//   times its share of the sense (its own tag count plus kMemberSmoothing); a head adjective
//   also gives the words of the adjectives it stands for ("rich" -> "wealthy"), together
//   kRelatedShare of its chance;
// - a word is replaceable only when the senses that give a replacement hold at least
//   kLeastCoveredChance of its chances together: where the likeliest senses have no other
//   word, a later sense's words would mostly be wrong;
// - the kChoicesKept best are drawn by their weights to the power kDrawPower, so the best
//   comes most often and copies still differ.
constexpr double kContextPull = 0.35;
constexpr double kMemberSmoothing = 0.5;
constexpr std::size_t kSensesConsidered = 4;
constexpr double kRelatedShare = 0.3;
constexpr double kLeastCoveredChance = 0.1;
constexpr std::size_t kChoicesKept = 3;
constexpr double kLeastShareOfBest = 0.08;  // of the best one's weight, to be offered at all
constexpr double kDrawPower = 3;

// The senses next to a sense that lend it their words.
bool LendsWords(Relation relation, WordClass wordClass) {
    return wordClass == WordClass::Adjective && relation == Relation::SimilarTo;
}

constexpr std::size_t kShortestWord = 3;

double Information(const WordNet& net, EntryId lemma) {
    const double uses = net.Entry(lemma).signatureUse;
    return std::log((static_cast<double>(net.SynsetCount()) + 1) / (uses + 1));
}

bool StartsWithFunctionWord(std::string_view phrase) {
    const std::size_t blank = phrase.find(' ');
    return blank != std::string_view::npos && IsFunctionWord(phrase.substr(0, blank));
}

// The phrase holds `word` as one of its words ("look" in "look for", "set" in "set-up").
bool HoldsWord(std::string_view phrase, std::string_view word) {
    std::size_t start = 0;
    while (start <= phrase.size()) {
        std::size_t end = phrase.find_first_of(" -", start);
        if (end == std::string_view::npos) {
            end = phrase.size();
        }
        if (phrase.substr(start, end - start) == word) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::size_t WordsIn(std::string_view phrase) {
    return static_cast<std::size_t>(std::count(phrase.begin(), phrase.end(), ' ')) + 1;
}

bool IsRomanNumeral(std::string_view lower) {
    return lower.size() >= 2 && lower.find_first_not_of("ivx") == std::string_view::npos;
}

bool StartsWithVowelSound(std::string_view word) {
    if (word.empty()) {
        return false;
    }
    const char first = LowerAsciiChar(word.front());
    const std::string lower = LowerAscii(word.substr(0, std::min<std::size_t>(word.size(), 5)));
    // Silent h, and vowels that sound like "you" or "w".
    for (const std::string_view silent : {"hour", "hones", "honor", "honou", "heir"}) {
        if (lower.starts_with(silent)) {
            return true;
        }
    }
    for (const std::string_view you :
         {"uni", "use", "usu", "uti", "ure", "eu", "one", "once", "ewe"}) {
        if (lower.starts_with(you)) {
            return false;
        }
    }
    return first == 'a' || first == 'e' || first == 'i' || first == 'o' || first == 'u';
}

}  // namespace

EnglishDictionary::EnglishDictionary(std::shared_ptr<const WordNet> net) : net_(std::move(net)) {}

std::shared_ptr<const EnglishDictionary> EnglishDictionary::Open(
    const std::filesystem::path& folder, const std::filesystem::path& cacheFolder) {
    return std::make_shared<const EnglishDictionary>(WordNet::Open(folder, cacheFolder));
}

std::vector<std::string> EnglishDictionary::MostFrequentSenseSynonyms(
    std::string_view headword) const {
    const std::string lower = LowerAscii(headword);
    const EntryId entry = net_->Find(lower);
    if (entry == kNoEntry) {
        return {};
    }
    // The sense annotators tagged most often, whatever its part of speech; among untagged
    // ones, the first sense of the part of speech with the most senses.
    const LemmaSense* chosen = nullptr;
    std::size_t chosenClassSize = 0;
    for (std::size_t c = 0; c < kWordClasses; ++c) {
        const auto senses = net_->SensesOf(entry, static_cast<WordClass>(c));
        if (senses.empty()) {
            continue;
        }
        const LemmaSense& first = senses.front();
        if (chosen == nullptr || first.tagCount > chosen->tagCount ||
            (first.tagCount == chosen->tagCount && senses.size() > chosenClassSize)) {
            chosen = &first;
            chosenClassSize = senses.size();
        }
    }
    if (chosen == nullptr) {
        return {};
    }
    std::vector<SynsetMember> members;
    for (const SynsetMember& member : net_->Members(chosen->synset)) {
        if (member.lemma != entry && !member.capitalised) {
            members.push_back(member);
        }
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& a, const auto& b) { return a.tagCount > b.tagCount; });
    std::vector<std::string> words;
    for (const SynsetMember& member : members) {
        words.emplace_back(net_->Text(member.lemma));
    }
    return words;
}

std::vector<double> EnglishDictionary::SenseChances(EntryId lemma, WordClass wordClass,
                                                    std::span<const EntryId> context) const {
    const WordNet& net = *net_;
    const auto senses = net.SensesOf(lemma, wordClass);
    std::vector<double> chance(senses.size());
    double total = 0;
    for (std::size_t s = 0; s < senses.size(); ++s) {
        const auto signature = net.Signature(senses[s].synset);
        double shared = 0;
        for (const EntryId word : context) {
            if (word != lemma && std::binary_search(signature.begin(), signature.end(), word)) {
                shared += Information(net, word);
            }
        }
        // Untagged senses keep WordNet's order: a little less for each later one.
        const double prior = senses[s].tagCount + 1.0 / (1.0 + static_cast<double>(s));
        chance[s] = prior * std::exp(kContextPull * shared);
        total += chance[s];
    }
    for (double& c : chance) {
        c /= total;
    }
    return chance;
}

std::vector<Substitute> EnglishDictionary::SubstitutesInContext(
    EntryId lemma, WordClass wordClass, std::span<const EntryId> context) const {
    const WordNet& net = *net_;
    const auto senses = net.SensesOf(lemma, wordClass);
    if (senses.empty()) {
        return {};
    }
    const std::string_view lemmaText = net.Text(lemma);
    const std::vector<double> chance = SenseChances(lemma, wordClass, context);
    std::vector<std::size_t> order(senses.size());
    for (std::size_t s = 0; s < order.size(); ++s) {
        order[s] = s;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return chance[a] > chance[b]; });

    std::unordered_map<EntryId, double> weights;
    // Adds the members of a synset that may stand for the word, each with `share` of the
    // synset's weight as its tag count divides it; true when one was added.
    const auto addMembers = [&](SynsetId synset, double share) {
        const auto members = net.Members(synset);
        double memberTotal = 0;
        for (const SynsetMember& member : members) {
            memberTotal += member.tagCount + kMemberSmoothing;
        }
        bool added = false;
        for (const SynsetMember& member : members) {
            const std::string_view text = net.Text(member.lemma);
            if (member.lemma == lemma || member.capitalised || HoldsWord(text, lemmaText) ||
                StartsWithFunctionWord(text) || WordsIn(text) > 2) {
                continue;
            }
            // Rare words: never tagged in this sense, nor in any other.
            if (member.tagCount == 0 && net.Entry(member.lemma).taggedTotal == 0) {
                continue;
            }
            weights[member.lemma] += share * (member.tagCount + kMemberSmoothing) / memberTotal;
            added = true;
        }
        return added;
    };
    double coveredChance = 0;
    for (std::size_t k = 0; k < std::min(order.size(), kSensesConsidered); ++k) {
        const LemmaSense& sense = senses[order[k]];
        const double share = chance[order[k]];
        bool gives = addMembers(sense.synset, share);
        const auto related = net.Related(sense.synset);
        const auto lenders = std::count_if(
            related.begin(), related.end(),
            [&](const RelatedSynset& r) { return LendsWords(r.relation, wordClass); });
        for (const RelatedSynset& r : related) {
            if (LendsWords(r.relation, wordClass)) {
                gives =
                    addMembers(r.synset, share * kRelatedShare / static_cast<double>(lenders)) ||
                    gives;
            }
        }
        if (gives) {
            coveredChance += share;
        }
    }
    if (coveredChance < kLeastCoveredChance) {
        return {};
    }
    std::vector<Substitute> substitutes;
    for (const auto& [entry, weight] : weights) {
        substitutes.push_back({entry, weight});
    }
    std::sort(substitutes.begin(), substitutes.end(), [&](const auto& a, const auto& b) {
        return a.weight != b.weight ? a.weight > b.weight : net.Text(a.lemma) < net.Text(b.lemma);
    });
    if (substitutes.empty()) {
        return substitutes;
    }
    const double best = substitutes.front().weight;
    std::erase_if(substitutes,
                  [&](const Substitute& s) { return s.weight < best * kLeastShareOfBest; });
    if (substitutes.size() > kChoicesKept) {
        substitutes.resize(kChoicesKept);
    }
    double sum = 0;
    for (Substitute& s : substitutes) {
        s.weight = std::pow(s.weight, kDrawPower);
        sum += s.weight;
    }
    for (Substitute& s : substitutes) {
        s.weight /= sum;
    }
    return substitutes;
}

namespace {

// What the replacement rules need to know of each word of the text.
struct WordFacts {
    std::string lower;
    Capitals capitals = Capitals::NotAWord;
    const WordReading* reading = nullptr;
};

}  // namespace

TextReplacements::TextReplacements(const EnglishDictionary& dictionary, std::string_view text,
                                   const std::function<bool(std::string_view word)>& isProtected,
                                   bool keepCase)
    : tokens_(SplitTokens(text)) {
    const WordNet& net = dictionary.Net();
    const std::size_t n = tokens_.size();
    std::unordered_map<std::string, WordReading> readings;
    std::vector<WordFacts> facts(n);
    std::unordered_set<std::string> lowerSomewhere;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view core = tokens_[i].Core(text);
        facts[i].capitals = CapitalsOf(core);
        facts[i].lower = LowerAscii(core);
        if (facts[i].capitals == Capitals::Lower) {
            lowerSomewhere.insert(facts[i].lower);
        }
        if (facts[i].capitals != Capitals::NotAWord) {
            auto [it, added] = readings.try_emplace(facts[i].lower);
            if (added) {
                it->second = ReadWord(net, facts[i].lower);
            }
            facts[i].reading = &it->second;
        }
    }

    // The parts of speech, a sentence at a time.
    tags_.assign(n, Tag::Other);
    std::vector<TaggedWord> sentence;
    for (std::size_t start = 0; start < n;) {
        std::size_t end = start;
        while (end < n && !tokens_[end].sentenceEnd) {
            ++end;
        }
        end = std::min(end + 1, n);
        sentence.clear();
        for (std::size_t i = start; i < end; ++i) {
            const std::string_view core = tokens_[i].Core(text);
            sentence.push_back(
                {facts[i].reading, facts[i].lower, facts[i].capitals, tokens_[i].sentenceStart,
                 tokens_[i].pauseAfter,
                 !core.empty() && core.find_first_of("0123456789") != std::string_view::npos});
        }
        const auto tags = TagSentence(sentence);
        std::copy(tags.begin(), tags.end(), tags_.begin() + static_cast<std::ptrdiff_t>(start));
        start = end;
    }

    // A word and its neighbour that WordNet knows as one term ("regular expression") stay.
    const auto isTerm = [&](std::size_t first) {
        if (first + 1 >= n || tokens_[first].pauseAfter || tokens_[first].sentenceEnd ||
            facts[first].reading == nullptr || facts[first + 1].reading == nullptr) {
            return false;
        }
        const std::string& second = facts[first + 1].lower;
        if (net.Find(facts[first].lower + ' ' + second) != kNoEntry) {
            return true;
        }
        for (const EntryId lemma : LemmasOf(net, second, WordClass::Noun)) {
            if (net.Find(facts[first].lower + ' ' + std::string(net.Text(lemma))) != kNoEntry) {
                return true;
            }
        }
        for (const EntryId lemma : LemmasOf(net, facts[first].lower, WordClass::Verb)) {
            if (net.Find(std::string(net.Text(lemma)) + ' ' + second) != kNoEntry) {
                return true;
            }
        }
        return false;
    };

    // "Legal Entity": a capitalised word before another at the start of a sentence.
    const auto StartsName = [&](std::size_t first) {
        return first + 1 < n && !tokens_[first].pauseAfter && !tokens_[first].sentenceEnd &&
               facts[first + 1].capitals != Capitals::Lower &&
               facts[first + 1].capitals != Capitals::NotAWord;
    };

    firstChoice_.assign(n + 1, 0);
    std::vector<EntryId> context;
    std::size_t sentenceStart = 0;
    for (std::size_t i = 0; i < n; ++i) {
        firstChoice_[i] = static_cast<std::uint32_t>(choices_.size());
        if (tokens_[i].sentenceStart) {
            sentenceStart = i;
            // The lemmas of the sentence's words, for the senses of each of its words.
            context.clear();
            for (std::size_t j = i; j < n; ++j) {
                const auto wordClass = ClassOfTag(tags_[j]);
                if (wordClass && facts[j].reading != nullptr) {
                    const EntryId lemma =
                        facts[j].reading->lemma[static_cast<std::size_t>(*wordClass)];
                    if (lemma != kNoEntry) {
                        context.push_back(lemma);
                    }
                }
                if (tokens_[j].sentenceEnd) {
                    break;
                }
            }
        }
        (void)sentenceStart;
        const auto wordClass = ClassOfTag(tags_[i]);
        const WordFacts& word = facts[i];
        if (!wordClass || word.reading == nullptr || word.lower.size() < kShortestWord ||
            word.lower.find('\'') != std::string::npos) {
            continue;
        }
        // Names and acronyms stay: capitals inside a sentence, or at its start for a word the
        // text never writes in lower case.
        if (word.capitals != Capitals::Lower &&
            (word.capitals != Capitals::Initial || !tokens_[i].sentenceStart ||
             !lowerSomewhere.contains(word.lower) || StartsName(i))) {
            continue;
        }
        if (IsRomanNumeral(word.lower)) {
            continue;  // (iii), (iv): a numbering, not the word "iii"
        }
        const std::string_view whole =
            text.substr(tokens_[i].start, tokens_[i].end - tokens_[i].start);
        if (isProtected && isProtected(whole)) {
            continue;
        }
        if (isTerm(i) || (i > 0 && isTerm(i - 1))) {
            continue;
        }
        const EntryId lemma = word.reading->lemma[static_cast<std::size_t>(*wordClass)];
        if (lemma == kNoEntry) {
            continue;
        }
        const auto substitutes = dictionary.SubstitutesInContext(lemma, *wordClass, context);
        if (substitutes.empty()) {
            continue;
        }
        const WordForm form = FormOf(word.lower, net.Text(lemma), *wordClass);
        const std::string_view core = tokens_[i].Core(text);
        const CasePattern pattern =
            keepCase ? CasePatternOf(core, TextEncoding::Utf8) : CasePattern::AsListed;
        for (const Substitute& substitute : substitutes) {
            std::string inflected = Inflect(net, net.Text(substitute.lemma), *wordClass, form);
            if (inflected == word.lower) {
                continue;
            }
            std::string replaced(
                text.substr(tokens_[i].start, tokens_[i].coreStart - tokens_[i].start));
            replaced += ApplyCasePattern(inflected, pattern, TextEncoding::Utf8);
            replaced += text.substr(tokens_[i].coreEnd, tokens_[i].end - tokens_[i].coreEnd);
            choices_.push_back({std::move(replaced), substitute.weight});
        }
        if (choices_.size() > firstChoice_[i]) {
            ++replaceable_;
        }
    }
    firstChoice_[n] = static_cast<std::uint32_t>(choices_.size());
}

std::span<const Replacement> TextReplacements::At(std::size_t i) const {
    return std::span(choices_).subspan(firstChoice_[i], firstChoice_[i + 1] - firstChoice_[i]);
}

std::size_t DrawReplacement(std::span<const Replacement> choices, RandomSource& random) {
    constexpr std::uint64_t kSteps = 1u << 30;
    double total = 0;
    for (const Replacement& choice : choices) {
        total += choice.weight;
    }
    const double point = total * static_cast<double>(random.Below(kSteps)) / kSteps;
    double reached = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        reached += choices[i].weight;
        if (point < reached) {
            return i;
        }
    }
    return choices.size() - 1;
}

std::string AgreeingArticle(std::string_view article, std::string_view word) {
    const std::string lower = LowerAscii(article);
    if (lower != "a" && lower != "an") {
        return std::string(article);
    }
    std::size_t start = 0;
    while (start < word.size() && !std::isalnum(static_cast<unsigned char>(word[start]))) {
        ++start;
    }
    const bool an = StartsWithVowelSound(word.substr(start));
    std::string agreed = an ? "an" : "a";
    if (!article.empty() && article.front() == 'A') {
        agreed[0] = 'A';
    }
    if (article == "AN" || (article == "A" && word.size() > 1 &&
                            std::isupper(static_cast<unsigned char>(word[start])) &&
                            std::isupper(static_cast<unsigned char>(word[start + 1])))) {
        agreed = LowerAscii(agreed) == "an" ? "AN" : "A";
    }
    return agreed;
}

}  // namespace pf
