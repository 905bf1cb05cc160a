#include "lexicon/EnglishDictionary.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "common/CaseFolding.h"
#include "common/StringUtils.h"
#include "lexicon/Morphology.h"
#include "lexicon/NumberWords.h"

namespace pf {

namespace {

// How the choice is weighed, tuned on the benchmark's trial part by these general rules only:
// - a sense's prior is its tag count, plus 1/(its place in WordNet's order) so that untagged
//   senses keep that order; every word the sentence (for a noun, the stretch of text around
//   it) shares with the sense's signature multiplies its chance by exp(kContextPull x the
//   word's information);
// - the likeliest kSensesConsidered senses give their members, each with the sense's chance
//   times its share of the sense (its own tag count plus kMemberSmoothing); a head adjective
//   also gives the words of the adjectives it stands for ("rich" -> "wealthy"), together
//   kRelatedShare of its chance, each by its own tag count;
// - a word is replaceable only when the senses that give a replacement hold at least
//   kLeastCoveredChance of its chances together: where the likeliest senses have no other
//   word, a later sense's words would mostly be wrong;
// - the kChoicesKept best are drawn by their weights to the power kDrawPower, so the best
//   comes most often and copies still differ.
constexpr double kContextPull = 0.35;
constexpr double kMemberSmoothing = 0.5;
constexpr std::size_t kSensesConsidered = 4;
constexpr double kRelatedShare = 0.3;
// With a language model, a sense's broader neighbours lend their members this share
// of the sense's chance, shared as a sense's own members share it.
constexpr double kNeighbourShare = 0.05;
constexpr double kLeastCoveredChance = 0.1;
constexpr std::size_t kChoicesKept = 3;
constexpr double kModifierSenseChance = 0.5;  // a noun before a noun: see WorkOut
// A noun's sense is weighed against the stretch of text around it: sentences of this many
// words together at least (an article of a few pages is one stretch).
constexpr std::size_t kStretchWords = 2500;
constexpr double kLargestPull = 500;  // exp() of it is still far from overflowing
// An untagged word that this many of WordNet's definitions use is a common word.
constexpr std::uint16_t kCommonInDefinitions = 12;
constexpr std::size_t kMostSensesOfAReplacement = 20;  // in the replaced word's class
// A noun or adjective used this often in a stretch of at least so many words, and this many
// times as often as the annotated texts (about so many words) would use it, is its subject.
constexpr std::uint32_t kSubjectUses = 3;
constexpr std::size_t kSubjectStretchWords = 150;
constexpr double kAnnotatedWords = 230000;
// A word written this often after a determiner is this many times likelier a noun elsewhere.
// (Strong: WordNet's counts of verbs are often ten times those of their nouns in technical
// writing's words, "file", "report", "support".)
constexpr std::uint32_t kNounUsesToLean = 1;
constexpr float kNounLean = 10;
constexpr double kLeastShareOfBest = 0.08;  // of the best one's weight, to be offered at all
constexpr double kDrawPower = 3;

// The senses next to a sense that lend it their words.
bool LendsWords(Relation relation, WordClass wordClass) {
    return wordClass == WordClass::Adjective && relation == Relation::SimilarTo;
}

constexpr std::size_t kShortestWord = 3;
// Word forms whose reading is kept for later articles, at most: more than any language's
// common words, few enough that names and misspellings seen once cannot grow it for ever.
constexpr std::size_t kReadingsKept = 200000;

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

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// A word of program code, by what is written against it: a call or an index after it
// ("main()", "argv[1]"), a pointer, reference or directive mark before it ("*p", "#include").
bool LooksLikeCode(std::string_view before, std::string_view after) {
    return after.starts_with('(') || after.starts_with('[') || before.ends_with('*') ||
           before.ends_with('&') || before.ends_with('#');
}

// A lemma that is also another lemma's inflection in the class: "papers" (paper), "older"
// (old), "best" (good).
bool FindInflectionOfAnother(const WordNet& net, EntryId lemma, WordClass wordClass) {
    const std::string_view text = net.Text(lemma);
    if (WordsIn(text) > 1) {
        // A noun phrase is plural when its head, its last word, is: "twenty-four hours".
        const std::string_view head = text.substr(text.rfind(' ') + 1);
        if (wordClass != WordClass::Noun || head.size() < 3) {
            return false;
        }
        const auto lemmas = LemmasOf(net, head, wordClass);
        return std::any_of(lemmas.begin(), lemmas.end(),
                           [&](EntryId other) { return net.Text(other) != head; });
    }
    const auto lemmas = LemmasOf(net, text, wordClass);
    if (std::any_of(lemmas.begin(), lemmas.end(), [&](EntryId other) { return other != lemma; })) {
        return true;
    }
    if (wordClass != WordClass::Adjective) {
        return false;
    }
    // LemmasOf takes an adjective WordNet lists for no comparative ("owner" is no "own"+er):
    // try the stems the comparative and superlative endings leave, as Inflect writes them.
    for (const std::string_view ending : {"er", "r", "ier", "est", "st", "iest"}) {
        if (text.size() <= ending.size() + 2 || !text.ends_with(ending)) {
            continue;
        }
        std::string stem(text.substr(0, text.size() - ending.size()));
        if (ending.starts_with('i')) {
            stem += 'y';
        }
        for (const bool undouble : {false, true}) {
            if (undouble && (stem.size() < 3 || stem.back() != stem[stem.size() - 2])) {
                continue;
            }
            const std::string candidate = undouble ? stem.substr(0, stem.size() - 1) : stem;
            const EntryId other = net.Find(candidate);
            if (other == kNoEntry || other == lemma ||
                net.SensesOf(other, WordClass::Adjective).empty()) {
                continue;
            }
            const WordForm form =
                ending.ends_with("st") ? WordForm::Superlative : WordForm::Comparative;
            if (Inflect(net, candidate, WordClass::Adjective, form) == text) {
                return true;
            }
        }
    }
    return false;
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

EnglishDictionary::EnglishDictionary(std::shared_ptr<const WordNet> net)
    : net_(std::move(net)),
      offerSlots_(
          std::make_unique<std::atomic<const LemmaOffer*>[]>(net_->EntryCount() * kWordClasses)),
      readingSlots_(std::make_unique<std::atomic<const WordReading*>[]>(net_->EntryCount())),
      inflectionSlots_(
          std::make_unique<std::atomic<std::int8_t>[]>(net_->EntryCount() * kWordClasses)),
      information_(net_->EntryCount()) {
    for (std::size_t slot = 0; slot < net_->EntryCount() * kWordClasses; ++slot) {
        inflectionSlots_[slot].store(-1, std::memory_order_relaxed);
    }
    for (EntryId lemma = 0; lemma < information_.size(); ++lemma) {
        information_[lemma] = Information(*net_, lemma);
    }
}

EnglishDictionary::~EnglishDictionary() = default;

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

SentenceContext::SentenceContext(const WordNet& net, std::span<const EntryId> lemmas) {
    std::vector<EntryId> distinct(lemmas.begin(), lemmas.end());
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    words_.reserve(distinct.size());
    for (const EntryId lemma : distinct) {
        words_.emplace_back(lemma, Information(net, lemma));
        AddTo(filter_, lemma);
    }
}

double SentenceContext::SharedWith(std::span<const EntryId> signature, EntryId self) const {
    double shared = 0;
    for (const EntryId lemma : signature) {
        if (!MayHold(filter_, lemma) || lemma == self) {
            continue;
        }
        for (const auto& [word, information] : words_) {
            if (word == lemma) {
                shared += information;
                break;
            }
        }
    }
    return shared;
}

std::vector<double> EnglishDictionary::SenseChances(EntryId lemma, WordClass wordClass,
                                                    const SentenceContext& context) const {
    std::vector<double> chance(net_->SensesOf(lemma, wordClass).size());
    WeighSenses(lemma, wordClass, OfferOf(lemma, wordClass), context, {}, chance);
    return chance;
}

void EnglishDictionary::WeighSenses(EntryId lemma, WordClass wordClass, const LemmaOffer& offer,
                                    const SentenceContext& context,
                                    std::span<const double> textShares,
                                    std::span<double> chance) const {
    const WordNet& net = *net_;
    const auto senses = net.SensesOf(lemma, wordClass);
    if (senses.size() <= 1) {
        std::fill(chance.begin(), chance.end(), 1.0);
        return;
    }
    // What the sentence shares with each sense's signature. Each sense adds its shared words
    // in the order of their ids, whichever way they are found, so both ways give the same sums.
    std::array<double, kIndexedSenses> sharedBySense{};
    const bool indexed = senses.size() <= kIndexedSenses;
    if (indexed && textShares.empty()) {
        const auto& words = offer.signatureWords;
        for (const auto& [word, information] : context.Words()) {
            if (word == lemma || !SentenceContext::MayHold(offer.signatureFilter, word)) {
                continue;
            }
            const auto found = std::lower_bound(words.begin(), words.end(), word);
            if (found == words.end() || *found != word) {
                continue;
            }
            for (std::uint64_t holding = offer.sensesHolding[found - words.begin()]; holding != 0;
                 holding &= holding - 1) {
                sharedBySense[static_cast<std::size_t>(std::countr_zero(holding))] += information;
            }
        }
    }
    double largestPull = 0;
    for (std::size_t s = 0; s < senses.size(); ++s) {
        const double shared = !textShares.empty() ? textShares[s]
                              : indexed
                                  ? sharedBySense[s]
                                  : context.SharedWith(net.Signature(senses[s].synset), lemma);
        chance[s] = kContextPull * shared;  // for now the pull of the context
        largestPull = std::max(largestPull, chance[s]);
    }
    // A long stretch of text may pull a sense further than exp() can go: the pulls are then
    // taken relative to the largest, which leaves the chances as they are.
    const double pullShift = largestPull > kLargestPull ? largestPull : 0;
    double total = 0;
    for (std::size_t s = 0; s < senses.size(); ++s) {
        // Untagged senses keep WordNet's order: a little less for each later one.
        const double prior = senses[s].tagCount + 1.0 / (1.0 + static_cast<double>(s));
        const double pull = chance[s] - pullShift;
        chance[s] = pull == 0 ? prior : prior * std::exp(pull);
        total += chance[s];
    }
    for (double& c : chance) {
        c /= total;
    }
}

WordReading EnglishDictionary::ReadingOf(const std::string& lowerWord) const {
    // A form WordNet lists has a slot of its own, read without a lock; the rest (inflected
    // forms, names) wait in a shared table.
    if (const EntryId form = net_->Find(lowerWord); form != kNoEntry) {
        std::atomic<const WordReading*>& slot = readingSlots_[form];
        if (const WordReading* known = slot.load(std::memory_order_acquire)) {
            return *known;
        }
        auto reading = std::make_unique<const WordReading>(ReadWord(*net_, lowerWord));
        const std::lock_guard lock(slotsMutex_);
        if (const WordReading* known = slot.load(std::memory_order_acquire)) {
            return *known;
        }
        slot.store(reading.get(), std::memory_order_release);
        return *formReadings_.emplace_back(std::move(reading));
    }
    {
        const std::shared_lock lock(readingsMutex_);
        if (const auto found = readings_.find(lowerWord); found != readings_.end()) {
            return found->second;
        }
    }
    WordReading reading = ReadWord(*net_, lowerWord);
    const std::unique_lock lock(readingsMutex_);
    if (readings_.size() < kReadingsKept) {
        readings_.try_emplace(lowerWord, reading);
    }
    return reading;
}

bool EnglishDictionary::IsInflectionOfAnother(EntryId lemma, WordClass wordClass) const {
    // Worked out once for each lemma and class; two threads may both work it out, alike.
    std::atomic<std::int8_t>& known =
        inflectionSlots_[std::size_t{lemma} * kWordClasses + static_cast<std::size_t>(wordClass)];
    std::int8_t answer = known.load(std::memory_order_relaxed);
    if (answer < 0) {
        answer = FindInflectionOfAnother(*net_, lemma, wordClass) ? 1 : 0;
        known.store(answer, std::memory_order_relaxed);
    }
    return answer == 1;
}

bool EnglishDictionary::MayStandFor(EntryId lemma, WordClass wordClass,
                                    const SynsetMember& member) const {
    const WordNet& net = *net_;
    const std::string_view lemmaText = net.Text(lemma);
    const std::size_t maxWords = wordClass == WordClass::Verb && WordsIn(lemmaText) == 1 ? 1 : 2;
    const auto taggedInClass = [&](EntryId other) {
        const auto senses = net.SensesOf(other, wordClass);
        return std::any_of(senses.begin(), senses.end(),
                           [](const LemmaSense& sense) { return sense.tagCount > 0; });
    };
    const std::string_view text = net.Text(member.lemma);
    const FormEntry& entry = net.Entry(member.lemma);
    return member.lemma != lemma && !member.capitalised && !HoldsWord(text, lemmaText) &&
           !StartsWithFunctionWord(text) && WordsIn(text) <= maxWords &&
           (member.tagCount > 0 || taggedInClass(member.lemma) ||
            (entry.taggedTotal == 0 && entry.glossUse >= kCommonInDefinitions)) &&
           net.SensesOf(member.lemma, wordClass).size() <= kMostSensesOfAReplacement;
}

const EnglishDictionary::LemmaOffer& EnglishDictionary::OfferOf(EntryId lemma,
                                                                WordClass wordClass) const {
    std::atomic<const LemmaOffer*>& slot =
        offerSlots_[std::size_t{lemma} * kWordClasses + static_cast<std::size_t>(wordClass)];
    if (const LemmaOffer* known = slot.load(std::memory_order_acquire)) {
        return *known;
    }
    const WordNet& net = *net_;
    auto offer = std::make_unique<LemmaOffer>();
    // A member of a synset that may stand for the lemma: not the lemma itself, no name, no
    // phrase holding the lemma or starting with a function word, at most two words, a common
    // word in the class (tagged in it: "discourse" is a common noun but a rare verb, no
    // "discussing" becomes; or, for a word never tagged at all, used by a few of WordNet's own
    // definitions: the annotated texts are old, "software" was never tagged), and no word of
    // very many senses ("take", "make", "get"), which would mean something else in the new
    // sentence.
    // A verb of one word keeps one: "produces the error" cannot become "gives rise the
    // error", a phrasal verb often wanting a preposition the sentence does not have.
    const auto mayStandFor = [&](const SynsetMember& member) {
        return MayStandFor(lemma, wordClass, member);
    };
    // The members of some synsets, each with `share` of their weight as the members' tag
    // counts in them divide it: a synset of one rare word lends it little beside synsets of
    // words annotators used.
    const auto addMembers = [&](std::vector<OfferedWord>& words, std::span<const SynsetId> synsets,
                                double share) {
        double memberTotal = 0;
        for (const SynsetId synset : synsets) {
            for (const SynsetMember& member : net.Members(synset)) {
                memberTotal += member.tagCount + kMemberSmoothing;
            }
        }
        for (const SynsetId synset : synsets) {
            for (const SynsetMember& member : net.Members(synset)) {
                if (mayStandFor(member)) {
                    words.push_back(
                        {member.lemma, share * (member.tagCount + kMemberSmoothing) / memberTotal});
                }
            }
        }
    };
    std::vector<SynsetId> lenders;
    for (const LemmaSense& sense : net.SensesOf(lemma, wordClass)) {
        std::vector<OfferedWord>& words = offer->senses.emplace_back();
        addMembers(words, std::span(&sense.synset, 1), 1.0);
        lenders.clear();
        for (const RelatedSynset& r : net.Related(sense.synset)) {
            if (LendsWords(r.relation, wordClass)) {
                lenders.push_back(r.synset);
            }
        }
        // A head adjective stands for its satellites ("rich": wealthy, affluent); a satellite's
        // one neighbour is its head, a broader word ("brown" is no "chromatic").
        if (lenders.size() > 1) {
            addMembers(words, lenders, kRelatedShare);
        }
    }
    offer->anyWords = std::any_of(offer->senses.begin(), offer->senses.end(),
                                  [](const auto& words) { return !words.empty(); });
    const auto senses = net.SensesOf(lemma, wordClass);
    if (senses.size() > 1 && senses.size() <= kIndexedSenses) {
        // Each word of a signature with its sense, packed as word x 64 + sense so that one
        // sort of plain numbers brings a word's senses together.
        std::vector<std::uint64_t> held;
        for (std::size_t s = 0; s < senses.size(); ++s) {
            for (const EntryId word : net.Signature(senses[s].synset)) {
                held.push_back(std::uint64_t{word} * kIndexedSenses + s);
            }
        }
        std::sort(held.begin(), held.end());
        for (const std::uint64_t wordAndSense : held) {
            const auto word = static_cast<EntryId>(wordAndSense / kIndexedSenses);
            if (offer->signatureWords.empty() || offer->signatureWords.back() != word) {
                offer->signatureWords.push_back(word);
                offer->sensesHolding.push_back(0);
                SentenceContext::AddTo(offer->signatureFilter, word);
            }
            offer->sensesHolding.back() |= std::uint64_t{1} << (wordAndSense % kIndexedSenses);
        }
        offer->signatureWords.shrink_to_fit();
        offer->sensesHolding.shrink_to_fit();
    }
    // Two threads may work the same lemma out at once: the first to finish keeps its offer.
    const std::lock_guard lock(slotsMutex_);
    if (const LemmaOffer* known = slot.load(std::memory_order_acquire)) {
        return *known;
    }
    slot.store(offer.get(), std::memory_order_release);
    return *offers_.emplace_back(std::move(offer));
}

std::vector<Substitute> EnglishDictionary::EverySubstitute(
    EntryId lemma, WordClass wordClass, const SentenceContext& context,
    std::span<const double> textShares) const {
    const WordNet& net = *net_;
    const auto senses = net.SensesOf(lemma, wordClass);
    const LemmaOffer& offer = OfferOf(lemma, wordClass);
    std::vector<Substitute> substitutes;
    if (!offer.anyWords) {
        return substitutes;
    }
    std::vector<double> chance(senses.size());
    WeighSenses(lemma, wordClass, offer, context, textShares, chance);
    double total = 0;
    for (std::size_t s = 0; s < offer.senses.size(); ++s) {
        const double prior = chance[s];
        for (const OfferedWord& word : offer.senses[s]) {
            const auto known =
                std::find_if(substitutes.begin(), substitutes.end(),
                             [&](const Substitute& known) { return known.lemma == word.lemma; });
            if (known != substitutes.end()) {
                known->weight += prior * word.share;
            } else {
                substitutes.push_back({word.lemma, prior * word.share});
            }
            total += prior * word.share;
        }
    }
    // A noun's or verb's broader senses lend their words too, for less ("examination" ->
    // "investigation"): the model tells which of them the sentence takes. A narrower word would
    // say more than the text does ("people" -> "sick"), so those lend none.
    if (wordClass == WordClass::Noun || wordClass == WordClass::Verb) {
        for (std::size_t s = 0; s < senses.size(); ++s) {
            for (const RelatedSynset& related : net.Related(senses[s].synset)) {
                if (related.relation != Relation::Hypernym) {
                    continue;
                }
                double memberTotal = 0;
                for (const SynsetMember& member : net.Members(related.synset)) {
                    memberTotal += member.tagCount + kMemberSmoothing;
                }
                for (const SynsetMember& member : net.Members(related.synset)) {
                    if (!MayStandFor(lemma, wordClass, member)) {
                        continue;
                    }
                    const double weight = chance[s] * kNeighbourShare *
                                          (member.tagCount + kMemberSmoothing) / memberTotal;
                    const auto known = std::find_if(
                        substitutes.begin(), substitutes.end(),
                        [&](const Substitute& known) { return known.lemma == member.lemma; });
                    if (known != substitutes.end()) {
                        known->weight += weight;
                    } else {
                        substitutes.push_back({member.lemma, weight});
                    }
                    total += weight;
                }
            }
        }
    }
    std::stable_sort(substitutes.begin(), substitutes.end(),
                     [](const Substitute& a, const Substitute& b) { return a.weight > b.weight; });
    for (Substitute& substitute : substitutes) {
        substitute.weight /= total;
    }
    return substitutes;
}

void EnglishDictionary::ShareWithText(EntryId lemma, WordClass wordClass,
                                      std::span<const std::uint64_t> inText,
                                      std::span<double> shares) const {
    const WordNet& net = *net_;
    const auto senses = net.SensesOf(lemma, wordClass);
    const auto inStretch = [&](EntryId word) {
        return word != lemma && (inText[word / 64] >> (word % 64) & 1) != 0;
    };
    if (senses.size() <= 1) {
        return;  // one sense has no rival to weigh against: WeighSenses gives it all
    }
    const LemmaOffer& offer = OfferOf(lemma, wordClass);
    if (senses.size() > kIndexedSenses) {
        for (std::size_t s = 0; s < senses.size(); ++s) {
            for (const EntryId word : net.Signature(senses[s].synset)) {
                if (inStretch(word)) {
                    shares[s] += information_[word];
                }
            }
        }
        return;
    }
    // Each word of the signatures once, in the order of the ids, as the loop above adds them.
    for (std::size_t w = 0; w < offer.signatureWords.size(); ++w) {
        const EntryId word = offer.signatureWords[w];
        if (!inStretch(word)) {
            continue;
        }
        for (std::uint64_t holding = offer.sensesHolding[w]; holding != 0; holding &= holding - 1) {
            shares[static_cast<std::size_t>(std::countr_zero(holding))] += information_[word];
        }
    }
}

std::vector<Substitute> EnglishDictionary::SubstitutesInContext(
    EntryId lemma, WordClass wordClass, const SentenceContext& context, double leastSenseChance,
    std::span<const double> textShares) const {
    const WordNet& net = *net_;
    const auto senses = net.SensesOf(lemma, wordClass);
    if (senses.empty()) {
        return {};
    }
    const LemmaOffer& offer = OfferOf(lemma, wordClass);
    if (!offer.anyWords) {
        return {};  // no sense has another word: nothing for the sentence to choose from
    }
    std::array<double, kIndexedSenses> fewChances;
    std::vector<double> manyChances;
    std::span<double> chance(fewChances.data(), senses.size());
    if (senses.size() > kIndexedSenses) {
        manyChances.resize(senses.size());
        chance = manyChances;
    }
    WeighSenses(lemma, wordClass, offer, context, textShares, chance);
    // The likeliest senses, best first; equal chances in WordNet's order.
    std::array<std::size_t, kSensesConsidered> order{};
    std::size_t considered = 0;
    for (std::size_t s = 0; s < senses.size(); ++s) {
        std::size_t place = considered;
        while (place > 0 && chance[s] > chance[order[place - 1]]) {
            --place;
        }
        if (place == kSensesConsidered) {
            continue;
        }
        considered = std::min(considered + 1, kSensesConsidered);
        for (std::size_t k = considered - 1; k > place; --k) {
            order[k] = order[k - 1];
        }
        order[place] = s;
    }

    std::vector<Substitute> substitutes;
    double coveredChance = 0;
    double bestGiving = 0;  // the chance of the likeliest sense that gives a replacement
    for (std::size_t k = 0; k < considered; ++k) {
        const auto& words = offer.senses[order[k]];
        if (!words.empty()) {
            coveredChance += chance[order[k]];
            bestGiving = std::max(bestGiving, chance[order[k]]);
        }
        for (const OfferedWord& word : words) {
            const auto known =
                std::find_if(substitutes.begin(), substitutes.end(),
                             [&](const Substitute& s) { return s.lemma == word.lemma; });
            if (known != substitutes.end()) {
                known->weight += chance[order[k]] * word.share;
            } else {
                substitutes.push_back({word.lemma, chance[order[k]] * word.share});
            }
        }
    }
    if (coveredChance < kLeastCoveredChance || bestGiving < leastSenseChance) {
        return {};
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

TextReplacements::TextReplacements(const EnglishDictionary& dictionary, std::string_view text,
                                   std::function<bool(std::string_view word)> isProtected,
                                   bool keepCase, const ContextJudge* judge)
    : dictionary_(dictionary),
      text_(text),
      isProtected_(std::move(isProtected)),
      keepCase_(keepCase),
      tokens_(SplitTokens(text)),
      judge_(judge) {
    const std::size_t n = tokens_.size();
    // Each distinct word's reading, and whether the text writes it in lower case anywhere.
    struct Known {
        WordReading reading;
        bool writtenInLowerCase = false;
    };
    std::unordered_map<std::string, Known> known;
    std::vector<const Known*> knownOf(n, nullptr);
    facts_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        WordFacts& word = facts_[i];
        const std::string_view core = tokens_[i].Core(text);
        word.capitals = CapitalsOf(core);
        word.lower = LowerAscii(core);
        if (word.capitals != Capitals::NotAWord) {
            auto [it, added] = known.try_emplace(word.lower);
            if (added) {
                it->second.reading = dictionary.ReadingOf(word.lower);
            }
            it->second.writtenInLowerCase |= word.capitals == Capitals::Lower;
            word.reading = it->second.reading;
            word.known = true;
            knownOf[i] = &it->second;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        facts_[i].writtenInLowerCase = knownOf[i] != nullptr && knownOf[i]->writtenInLowerCase;
    }

    LeanToNounsTheTextUses();

    // The parts of speech and the lemmas of each sentence, for the senses of its words.
    tags_.assign(n, Tag::Other);
    sentenceOf_.assign(n, 0);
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
            sentence.push_back({facts_[i].known ? &facts_[i].reading : nullptr, facts_[i].lower,
                                facts_[i].capitals, tokens_[i].sentenceStart, tokens_[i].pauseAfter,
                                std::any_of(core.begin(), core.end(), IsAsciiDigit)});
        }
        const auto tags = TagSentence(sentence);
        std::copy(tags.begin(), tags.end(), tags_.begin() + static_cast<std::ptrdiff_t>(start));
        std::vector<EntryId> context;
        for (std::size_t i = start; i < end; ++i) {
            sentenceOf_[i] = contexts_.size();
            const auto wordClass = ClassOfTag(tags_[i]);
            if (wordClass && facts_[i].known) {
                const EntryId lemma = facts_[i].reading.lemma[static_cast<std::size_t>(*wordClass)];
                if (lemma != kNoEntry) {
                    context.push_back(lemma);
                }
            }
        }
        contexts_.emplace_back(dictionary.Net(), context);
        sentenceStarts_.push_back(start);
        start = end;
    }
    sentenceStarts_.push_back(n);
    if (judge_ != nullptr) {
        sentenceJudged_ = std::make_unique<std::atomic<bool>[]>(contexts_.size());
        sentenceJudging_ = std::make_unique<std::mutex[]>(contexts_.size());
    }
    ReadTextStretches();
    choices_ = std::vector<std::vector<Replacement>>(n);
    worked_ = std::vector<std::atomic<bool>>(n);
    termAfter_ = std::vector<std::atomic<std::int8_t>>(n);
    for (auto& term : termAfter_) {
        term.store(-1, std::memory_order_relaxed);
    }
}

TextReplacements::~TextReplacements() = default;

// A text keeps its words' parts of speech too: a word it writes right after a determiner
// elsewhere ("the file", "these files") is a noun of this text, so the noun is likelier than
// WordNet's counts make it ("configuration files", where the counts of old texts prefer the
// verb "to file").
void TextReplacements::LeanToNounsTheTextUses() {
    const std::size_t noun = static_cast<std::size_t>(WordClass::Noun);
    const auto nounLemmaOf = [&](std::size_t i) {
        return facts_[i].known && !facts_[i].reading.role ? facts_[i].reading.lemma[noun]
                                                          : kNoEntry;
    };
    const auto afterDeterminer = [&](std::size_t i) {
        if (i == 0) {
            return false;
        }
        const WordFacts& before = facts_[i - 1];
        return before.known && before.reading.role == FunctionRole::Determiner &&
               !tokens_[i - 1].pauseAfter && !tokens_[i - 1].sentenceEnd;
    };
    std::unordered_map<EntryId, std::uint32_t> nounUses;
    for (std::size_t i = 1; i < facts_.size(); ++i) {
        if (const EntryId lemma = nounLemmaOf(i); lemma != kNoEntry && afterDeterminer(i)) {
            ++nounUses[lemma];
        }
    }
    if (nounUses.empty()) {
        return;
    }
    static const float kLean = std::log(kNounLean);
    for (std::size_t i = 0; i < facts_.size(); ++i) {
        const EntryId lemma = nounLemmaOf(i);
        if (lemma == kNoEntry) {
            continue;
        }
        // The word's own place is no evidence for itself ("a running school").
        const auto uses = nounUses.find(lemma);
        if (uses != nounUses.end() &&
            uses->second - (afterDeterminer(i) ? 1 : 0) >= kNounUsesToLean) {
            facts_[i].reading.classScores[noun] += kLean;
        }
    }
}

// A text keeps to its subject, so a noun's sense is the one the text around it speaks of:
// "package" in a text on software, "bar" in one on drinks. Verbs and adjectives take theirs
// from their sentence: they follow their subject and object more than the subject of the
// text. The text is taken in stretches of whole sentences, so that a long text's far parts
// say nothing of each other.
void TextReplacements::ReadTextStretches() {
    const WordNet& net = dictionary_.Net();
    const std::size_t n = tokens_.size();
    textSharesAt_.assign(n, kNoShares);
    subjectWord_.assign(n, false);
    std::vector<std::uint64_t> inStretch((net.EntryCount() + 63) / 64);
    std::vector<EntryId> marked;
    // A noun lemma's shares in this stretch, and how often the stretch uses it.
    struct NounInStretch {
        std::uint32_t shares = 0;
        std::uint32_t uses = 0;
    };
    std::unordered_map<EntryId, NounInStretch> nouns;
    const auto adjectiveLemmaAt = [&](std::size_t i) {
        return tags_[i] == Tag::Adjective && facts_[i].known
                   ? facts_[i].reading.lemma[static_cast<std::size_t>(WordClass::Adjective)]
                   : kNoEntry;
    };
    const auto nounLemmaAt = [&](std::size_t i) {
        return tags_[i] == Tag::Noun && facts_[i].known
                   ? facts_[i].reading.lemma[static_cast<std::size_t>(WordClass::Noun)]
                   : kNoEntry;
    };
    for (std::size_t first = 0; first < n;) {
        // The stretch: whole sentences, at least kStretchWords words.
        std::size_t end = first;
        while (end < n &&
               (end - first < kStretchWords || sentenceOf_[end] == sentenceOf_[end - 1])) {
            ++end;
        }
        for (std::size_t s = sentenceOf_[first]; s <= sentenceOf_[end - 1]; ++s) {
            for (const auto& [lemma, information] : contexts_[s].Words()) {
                inStretch[lemma / 64] |= std::uint64_t{1} << (lemma % 64);
                marked.push_back(lemma);
            }
        }
        nouns.clear();
        for (std::size_t i = first; i < end; ++i) {
            const EntryId lemma = nounLemmaAt(i);
            if (lemma == kNoEntry) {
                continue;
            }
            const auto [known, added] = nouns.try_emplace(
                lemma, NounInStretch{static_cast<std::uint32_t>(textShares_.size()), 0});
            if (added) {
                const std::size_t senses = net.SensesOf(lemma, WordClass::Noun).size();
                textShares_.resize(textShares_.size() + senses);
                dictionary_.ShareWithText(
                    lemma, WordClass::Noun, inStretch,
                    std::span(textShares_).subspan(known->second.shares, senses));
            }
            ++known->second.uses;
            textSharesAt_[i] = known->second.shares;
        }
        // A noun or adjective a text uses again and again, far more often than English at
        // large does, is what it is about: its writer's word stays, as a keyword to ignore
        // would ("package" in a text on packages, "unstable" in one on Debian's distributions;
        // "way" and "time" are everywhere). A sentence or two that name a thing thrice are a
        // list more than a subject.
        std::unordered_map<EntryId, std::uint32_t> adjectiveUses;
        for (std::size_t i = first; i < end; ++i) {
            if (const EntryId lemma = adjectiveLemmaAt(i); lemma != kNoEntry) {
                ++adjectiveUses[lemma];
            }
        }
        const double words = static_cast<double>(end - first);
        const auto isSubject = [&](EntryId lemma, std::uint32_t uses) {
            const double usual = (net.Entry(lemma).taggedTotal + 1.0) * words / kAnnotatedWords;
            return uses >= kSubjectUses && uses >= kSubjectUses * usual;
        };
        for (std::size_t i = first; i < end && end - first >= kSubjectStretchWords; ++i) {
            if (const EntryId lemma = nounLemmaAt(i); lemma != kNoEntry) {
                subjectWord_[i] = isSubject(lemma, nouns.find(lemma)->second.uses);
            } else if (const EntryId adjective = adjectiveLemmaAt(i); adjective != kNoEntry) {
                subjectWord_[i] = isSubject(adjective, adjectiveUses.find(adjective)->second);
            }
        }
        for (const EntryId lemma : marked) {
            inStretch[lemma / 64] = 0;
        }
        marked.clear();
        first = end;
    }
}

std::span<const Replacement> TextReplacements::At(std::size_t i,
                                                  const std::atomic<bool>* stop) const {
    if (judge_ != nullptr) {
        // A sentence is read by the model once, for all its words, by the first copy that
        // draws one of them; a copy drawing another of them meanwhile waits for that reading
        // (a reading stopped midway throws, and leaves the sentence to the next who asks). Not
        // std::call_once: a callable that throws leaves pthread_once, which it may be built on,
        // waiting for ever under ThreadSanitizer and on some platforms.
        const std::size_t sentence = sentenceOf_[i];
        if (!sentenceJudged_[sentence].load(std::memory_order_acquire)) {
            const std::lock_guard lock(sentenceJudging_[sentence]);
            if (!sentenceJudged_[sentence].load(std::memory_order_relaxed)) {
                JudgeSentence(sentence, stop);
                sentenceJudged_[sentence].store(true, std::memory_order_release);
            }
        }
        return choices_[i];
    }
    // Worked out when a copy first draws the word; copies on other threads may ask at the
    // same time, and the first to finish keeps its answer.
    if (!worked_[i].load(std::memory_order_acquire)) {
        std::vector<Replacement> choices = WorkOut(i);
        const std::lock_guard lock(publishing_);
        if (!worked_[i].load(std::memory_order_relaxed)) {
            choices_[i] = std::move(choices);
            worked_[i].store(true, std::memory_order_release);
        }
    }
    return choices_[i];
}

// A word and the next that WordNet knows as one term ("operating system"); both words ask,
// so the answer is kept (two threads may both look it up: they find the same).
bool TextReplacements::StartsTerm(std::size_t first) const {
    std::int8_t known = termAfter_[first].load(std::memory_order_relaxed);
    if (known < 0) {
        known = LooksUpTerm(first) ? 1 : 0;
        termAfter_[first].store(known, std::memory_order_relaxed);
    }
    return known == 1;
}

// "be" or "have" before word i, past the adverbs between them ("is not", "has already been").
bool TextReplacements::AfterAuxiliary(std::size_t i) const {
    while (i > 0 && !tokens_[i - 1].pauseAfter && !tokens_[i - 1].sentenceEnd) {
        const Tag before = tags_[--i];
        if (before == Tag::Be || before == Tag::Have) {
            return true;
        }
        if (before != Tag::Adverb && before != Tag::Negation && before != Tag::Particle) {
            return false;
        }
    }
    return false;
}

bool TextReplacements::LooksUpTerm(std::size_t first) const {
    const std::size_t n = tokens_.size();
    if (first + 1 >= n || tokens_[first].pauseAfter || tokens_[first].sentenceEnd ||
        !facts_[first].known || !facts_[first + 1].known) {
        return false;
    }
    const WordNet& net = dictionary_.Net();
    // Most words start no term: WordNet marks those that do.
    const WordReading& reading = facts_[first].reading;
    const EntryId verb = reading.lemma[static_cast<std::size_t>(WordClass::Verb)];
    if ((reading.form == kNoEntry || net.Entry(reading.form).startsTerm == 0) &&
        (verb == kNoEntry || net.Entry(verb).startsTerm == 0)) {
        return false;
    }
    const std::string& firstWord = facts_[first].lower;
    const std::string& second = facts_[first + 1].lower;
    std::string term;
    const auto isTerm = [&](std::string_view one, std::string_view two) {
        term.assign(one);
        term += ' ';
        term += two;
        return net.Find(term) != kNoEntry;
    };
    if (isTerm(firstWord, second)) {
        return true;
    }
    for (const EntryId lemma : LemmasOf(net, second, WordClass::Noun)) {
        if (net.Text(lemma) != second && isTerm(firstWord, net.Text(lemma))) {
            return true;
        }
    }
    return verb != kNoEntry && isTerm(net.Text(verb), second);
}

std::optional<TextReplacements::WordPlan> TextReplacements::PlanFor(std::size_t i) const {
    const WordNet& net = dictionary_.Net();
    const TextToken& token = tokens_[i];
    const WordFacts& word = facts_[i];
    const auto wordClass = ClassOfTag(tags_[i]);
    // A word of a closed class stays even where the sentence reads it as a noun ("this can
    // affect": the tagger may take "can" for the tin).
    if (!wordClass || !word.known || word.reading.role || word.lower.size() < kShortestWord ||
        word.lower.find('\'') != std::string::npos || IsRomanNumeral(word.lower)) {
        return {};
    }
    if (IsNumberInWords(word.lower) ||
        (*wordClass == WordClass::Noun && i > 0 && !tokens_[i - 1].pauseAfter &&
         CountsTheNextWord(facts_[i - 1].lower))) {
        return {};  // see NumberWords.h
    }
    // Names and acronyms stay: capitals inside a sentence, or at its start for a word the
    // text never writes in lower case or that a capitalised word follows ("Legal Entity").
    if (word.capitals != Capitals::Lower) {
        const bool nameFollows = i + 1 < tokens_.size() && !token.pauseAfter &&
                                 !token.sentenceEnd && facts_[i + 1].capitals != Capitals::Lower &&
                                 facts_[i + 1].capitals != Capitals::NotAWord;
        if (word.capitals != Capitals::Initial || !token.sentenceStart || nameFollows ||
            !word.writtenInLowerCase) {
            return {};
        }
    }
    const std::string_view whole = text_.substr(token.start, token.end - token.start);
    if (isProtected_ && isProtected_(whole)) {
        return {};
    }
    if (LooksLikeCode(whole.substr(0, token.coreStart - token.start),
                      whole.substr(token.coreEnd - token.start))) {
        return {};
    }
    if (StartsTerm(i) || (i > 0 && StartsTerm(i - 1))) {
        return {};
    }
    // A noun before another ("source file", "bug report") mostly makes a term with it: it is
    // replaced only where its sense is clear, since a sense chosen by a narrow margin turns the
    // term into nonsense ("configuration file" -> "shape register").
    const bool modifiesNextNoun = *wordClass == WordClass::Noun && i + 1 < tokens_.size() &&
                                  !token.pauseAfter && !token.sentenceEnd &&
                                  tags_[i + 1] == Tag::Noun &&
                                  facts_[i + 1].capitals == Capitals::Lower;
    const double leastSenseChance = modifiesNextNoun ? kModifierSenseChance : 0;
    const EntryId lemma = word.reading.lemma[static_cast<std::size_t>(*wordClass)];
    if (lemma == kNoEntry) {
        return {};
    }
    // "older than": WordNet lists "older" as an adjective of its own, whose words ("elderly")
    // lose the comparative the sentence needs.
    if (*wordClass == WordClass::Adjective &&
        dictionary_.IsInflectionOfAnother(lemma, *wordClass)) {
        return {};
    }
    if (subjectWord_[i]) {
        return {};
    }
    std::span<const double> textShares;
    if (*wordClass == WordClass::Noun && textSharesAt_[i] != kNoShares) {
        textShares = std::span(textShares_)
                         .subspan(textSharesAt_[i], net.SensesOf(lemma, WordClass::Noun).size());
    }
    WordForm form = FormOf(word.lower, net.Text(lemma), *wordClass);
    // "is set", "has put", "was removed", "has not been changed": after "be" or "have" a form
    // that may be the participle is the participle; so is one before "by" ("files created
    // by"). Elsewhere "removed" stays the past tense.
    if (*wordClass == WordClass::Verb &&
        ((form == WordForm::Base && word.reading.alsoParticiple) ||
         form == WordForm::PastOrParticiple) &&
        (AfterAuxiliary(i) ||
         (i + 1 < tokens_.size() && !token.pauseAfter && facts_[i + 1].lower == "by"))) {
        form = WordForm::PastParticiple;
    }
    const CasePattern pattern =
        keepCase_ ? CasePatternOf(token.Core(text_), TextEncoding::Utf8) : CasePattern::AsListed;
    return WordPlan{lemma, *wordClass, form, pattern, leastSenseChance, textShares};
}

std::vector<Replacement> TextReplacements::WorkOut(std::size_t i) const {
    const auto plan = PlanFor(i);
    if (!plan) {
        return {};
    }
    return Written(
        i, *plan,
        dictionary_.SubstitutesInContext(plan->lemma, plan->wordClass, contexts_[sentenceOf_[i]],
                                         plan->leastSenseChance, plan->textShares));
}

std::vector<Replacement> TextReplacements::Written(std::size_t i, const WordPlan& plan,
                                                   std::span<const Substitute> substitutes) const {
    const WordNet& net = dictionary_.Net();
    const TextToken& token = tokens_[i];
    const WordFacts& word = facts_[i];
    const WordForm form = plan.form;
    const WordClass wordClass = plan.wordClass;
    std::vector<Replacement> choices;
    for (const Substitute& substitute : substitutes) {
        const std::string_view lemmaText = net.Text(substitute.lemma);
        // "packages" stay packages: a noun WordNet never writes in the plural may have none.
        if (form == WordForm::Plural && WordsIn(lemmaText) == 1 &&
            net.Entry(substitute.lemma).pluralInDefinitions == 0) {
            continue;
        }
        // "this document" is no "this papers", an "old" file no "older" one: a noun's plural
        // or an adjective's comparative that WordNet also lists as a lemma stands only for
        // an inflected word. (A verb's, such as "found", is a verb of its own.)
        if (form == WordForm::Base && wordClass != WordClass::Verb &&
            dictionary_.IsInflectionOfAnother(substitute.lemma, wordClass)) {
            continue;
        }
        // One that is plural already ("twenty-four hours") stands for a plural as it is.
        const bool pluralAlready = form == WordForm::Plural &&
                                   dictionary_.IsInflectionOfAnother(substitute.lemma, wordClass);
        const std::string inflected =
            pluralAlready ? std::string(lemmaText) : Inflect(net, lemmaText, wordClass, form);
        if (inflected == word.lower) {
            continue;
        }
        // "made" may be a past or a participle, and is inflected as the past: a verb whose two
        // differ ("did", "done") would have to guess which ("made available" is no "did ready").
        if (form == WordForm::PastOrParticiple &&
            inflected != Inflect(net, lemmaText, wordClass, WordForm::PastParticiple)) {
            continue;
        }
        std::string replaced(text_.substr(token.start, token.coreStart - token.start));
        replaced += ApplyCasePattern(inflected, plan.pattern, TextEncoding::Utf8);
        replaced += text_.substr(token.coreEnd, token.end - token.coreEnd);
        choices.push_back({std::move(replaced), substitute.weight});
    }
    return choices;
}

void TextReplacements::JudgeSentence(std::size_t sentence, const std::atomic<bool>* stop) const {
    const std::size_t first = sentenceStarts_[sentence];
    const std::size_t end = sentenceStarts_[sentence + 1];
    const std::size_t sentenceStart = tokens_[first].start;
    const std::string_view sentenceText =
        text_.substr(sentenceStart, tokens_[end - 1].end - sentenceStart);
    std::vector<JudgedWord> judged;
    std::vector<std::size_t> wordOf;
    std::vector<std::vector<Replacement>> candidates;
    for (std::size_t i = first; i < end; ++i) {
        const auto plan = PlanFor(i);
        if (!plan) {
            continue;
        }
        auto written = Written(i, *plan,
                               dictionary_.EverySubstitute(plan->lemma, plan->wordClass,
                                                           contexts_[sentence], plan->textShares));
        if (written.empty()) {
            continue;
        }
        const TextToken& token = tokens_[i];
        JudgedWord word;
        word.start = token.coreStart - sentenceStart;
        word.end = token.coreEnd - sentenceStart;
        // A replacement is the word's punctuation around the new word: the model is shown the
        // new word alone.
        const std::size_t before = token.coreStart - token.start;
        const std::size_t after = token.end - token.coreEnd;
        for (const Replacement& replacement : written) {
            word.priors.push_back(replacement.weight);
            word.candidates.push_back(
                replacement.text.substr(before, replacement.text.size() - before - after));
        }
        judged.push_back(std::move(word));
        wordOf.push_back(i);
        candidates.push_back(std::move(written));
    }
    if (judged.empty()) {
        return;
    }
    const auto weights = judge_->Judge(sentenceText, judged, stop);
    for (std::size_t w = 0; w < judged.size(); ++w) {
        std::vector<Replacement> fitting;
        for (std::size_t c = 0; c < candidates[w].size(); ++c) {
            if (weights[w][c] > 0) {
                fitting.push_back({std::move(candidates[w][c].text), weights[w][c]});
            }
        }
        std::stable_sort(
            fitting.begin(), fitting.end(),
            [](const Replacement& a, const Replacement& b) { return a.weight > b.weight; });
        choices_[wordOf[w]] = std::move(fitting);
    }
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
    // A word of no ASCII letter or digit (a dash, a word of other letters) has no capitals to look
    // at.
    if (article == "AN" || (article == "A" && start + 1 < word.size() &&
                            std::isupper(static_cast<unsigned char>(word[start])) &&
                            std::isupper(static_cast<unsigned char>(word[start + 1])))) {
        agreed = LowerAscii(agreed) == "an" ? "AN" : "A";
    }
    return agreed;
}

}  // namespace pf
