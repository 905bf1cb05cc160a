/*
 * Converts between the forms of an English word and its lemma, in both directions. LemmasOf goes
 * from a form to its possible lemmas, FormOf names the form that links a word to one of them, and
 * Inflect puts another lemma into that form. Irregular words come from WordNet's exception list
 * and, for verb pasts and participles, from a built-in table; spelling rules handle the rest.
 * LemmasOf keeps only candidates WordNet has senses for, so its rules may overproduce, while
 * Inflect's spelling rules are a fallback whose result is not checked.
 */
#include "lexicon/Morphology.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

namespace pf {

namespace {

// One spelling rule: a word ending in suffix may come from the same word with ending in its place,
// as "boxes" gives "box" through "xes" and "x".
struct Detachment {
    std::string_view suffix;
    std::string_view ending;
};

// WordNet's detachment rules (morphy), by part of speech.
constexpr Detachment kNounRules[] = {{"s", ""},      {"ses", "s"},   {"xes", "x"},   {"zes", "z"},
                                     {"ches", "ch"}, {"shes", "sh"}, {"men", "man"}, {"ies", "y"}};
constexpr Detachment kVerbRules[] = {{"s", ""},   {"ies", "y"}, {"es", "e"},  {"es", ""},
                                     {"ed", "e"}, {"ed", ""},   {"ing", "e"}, {"ing", ""}};
constexpr Detachment kAdjectiveRules[] = {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}};

// Adverbs have no rules, so LemmasOf finds them just as they stand or through the exception list.
std::span<const Detachment> RulesOf(WordClass wordClass) {
    switch (wordClass) {
        case WordClass::Noun:
            return kNounRules;
        case WordClass::Verb:
            return kVerbRules;
        case WordClass::Adjective:
            return kAdjectiveRules;
        case WordClass::Adverb:
            return {};
    }
    return {};
}

// The two forms are equal for verbs such as "make" (made, made); FormOf then cannot tell them
// apart and answers PastOrParticiple.
struct IrregularVerb {
    std::string past;
    std::string participle;
};

// The common irregular verbs: WordNet's exception list names their forms but not which is the
// past and which the participle.
const std::unordered_map<std::string, IrregularVerb>& IrregularVerbs() {
    static const std::unordered_map<std::string, IrregularVerb> verbs = [] {
        constexpr std::string_view kTable =
            "arise arose arisen,awake awoke awoken,be was been,bear bore borne,beat beat beaten,"
            "become became become,begin began begun,bend bent bent,bet bet bet,bind bound bound,"
            "bite bit bitten,bleed bled bled,blow blew blown,break broke broken,breed bred bred,"
            "bring brought brought,build built built,buy bought bought,catch caught caught,"
            "choose chose chosen,cling clung clung,come came come,cost cost cost,creep crept "
            "crept,cut cut cut,deal dealt dealt,dig dug dug,do did done,draw drew drawn,drink "
            "drank drunk,drive drove driven,eat ate eaten,fall fell fallen,feed fed fed,feel felt "
            "felt,fight fought fought,find found found,flee fled fled,fling flung flung,fly flew "
            "flown,forbid forbade forbidden,forget forgot forgotten,forgive forgave forgiven,"
            "freeze froze frozen,get got got,give gave given,go went gone,grind ground ground,"
            "grow grew grown,hang hung hung,have had had,hear heard heard,hide hid hidden,hit hit "
            "hit,hold held held,hurt hurt hurt,keep kept kept,kneel knelt knelt,know knew known,"
            "lay laid laid,lead led led,leave left left,lend lent lent,let let let,lie lay lain,"
            "light lit lit,lose lost lost,make made made,mean meant meant,meet met met,pay paid "
            "paid,put put put,quit quit quit,read read read,ride rode ridden,ring rang rung,rise "
            "rose risen,run ran run,say said said,see saw seen,seek sought sought,sell sold sold,"
            "send sent sent,set set set,shake shook shaken,shed shed shed,shine shone shone,shoot "
            "shot shot,show showed shown,shrink shrank shrunk,shut shut shut,sing sang sung,sink "
            "sank sunk,sit sat sat,sleep slept slept,slide slid slid,speak spoke spoken,spend "
            "spent spent,spin spun spun,split split split,spread spread spread,spring sprang "
            "sprung,stand stood stood,steal stole stolen,stick stuck stuck,sting stung stung,"
            "stride strode stridden,strike struck struck,strive strove striven,swear swore sworn,"
            "sweep swept swept,swim swam swum,swing swung swung,take took taken,teach taught "
            "taught,tear tore torn,tell told told,think thought thought,throw threw thrown,tread "
            "trod trodden,wake woke woken,wear wore worn,weave wove woven,weep wept wept,win won "
            "won,wind wound wound,write wrote written,hew hewed hewn,sew sewed sewn,saw sawed "
            "sawn,sow sowed sown,swell swelled swollen,prove proved proven,dive dove dived,"
            "shear sheared shorn,slay slew slain,smite smote smitten,stink stank stunk,bid bid "
            "bid,burst burst burst,cast cast cast,thrust thrust thrust,upset upset upset,spit spat "
            "spat,speed sped sped,flee fled fled,forsake forsook forsaken,forgo forwent forgone,"
            "seek sought sought,shoe shod shod,slink slunk slunk,spring sprang sprung,string "
            "strung strung,wring wrung wrung";
        std::unordered_map<std::string, IrregularVerb> table;
        std::size_t start = 0;
        while (start < kTable.size()) {
            std::size_t end = kTable.find(',', start);
            if (end == std::string_view::npos) {
                end = kTable.size();
            }
            // A row is base, past and participle with exactly one blank between them and none
            // after the comma: a leading blank would make the base empty.
            const std::string_view row = kTable.substr(start, end - start);
            const std::size_t first = row.find(' ');
            const std::size_t second = row.find(' ', first + 1);
            // A verb that appears in two rows keeps the first.
            table.try_emplace(std::string(row.substr(0, first)),
                              IrregularVerb{std::string(row.substr(first + 1, second - first - 1)),
                                            std::string(row.substr(second + 1))});
            start = end + 1;
        }
        return table;
    }();
    return verbs;
}

// An irregular verb, possibly behind a prefix: "undertake", "rewrite", "overcome".
const IrregularVerb* FindIrregularVerb(std::string_view verb, std::string* prefix) {
    // The verb is tried whole before its prefixes, so "become" and "forget" use their own rows. On
    // success the full past is *prefix + past; on failure the result is null and *prefix is left
    // as it was.
    const auto& verbs = IrregularVerbs();
    if (const auto it = verbs.find(std::string(verb)); it != verbs.end()) {
        prefix->clear();
        return &it->second;
    }
    for (const std::string_view p : {"under", "over", "with", "out", "mis", "re", "up", "fore"}) {
        // At least two letters must remain, which still lets "undergo" reach "go". A prefix counts
        // only if the rest is in the table: "undertake" gives "under" and the row of "take".
        if (verb.size() > p.size() + 1 && verb.starts_with(p)) {
            if (const auto it = verbs.find(std::string(verb.substr(p.size()))); it != verbs.end()) {
                *prefix = std::string(p);
                return &it->second;
            }
        }
    }
    return nullptr;
}

// Expects lower case. "y" is left out because the spelling rules treat it apart; VowelGroups adds
// it back.
bool IsVowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// Estimates syllables by counting runs of vowels, "y" included: "happy" has 2 and "rain" 1. The
// final "e" of "large" is taken off again, giving 1, but "simple" keeps 2 because of its "l",
// which Graded relies on to form "simpler".
int VowelGroups(std::string_view word) {
    int groups = 0;
    bool inGroup = false;
    for (const char c : word) {
        const bool vowel = IsVowel(c) || c == 'y';
        if (vowel && !inGroup) {
            ++groups;
        }
        inGroup = vowel;
    }
    // A silent final e ("make", "large") is no syllable of its own.
    if (groups > 1 && word.size() > 2 && word.back() == 'e' && !IsVowel(word[word.size() - 2]) &&
        word[word.size() - 2] != 'l') {
        --groups;
    }
    return groups;
}

// stop -> stopp(ed): one syllable ending in consonant, vowel, consonant (not w, x or y).
bool DoublesFinalConsonant(std::string_view word) {
    const std::size_t n = word.size();
    if (n < 3 || VowelGroups(word) != 1) {
        return false;
    }
    const char last = word[n - 1];
    // The third letter from the end must be a consonant too, or "need" would become "needded";
    // "w", "x" and "y" stay single, as in "showed", "fixed" and "played".
    return !IsVowel(last) && last != 'w' && last != 'x' && last != 'y' && IsVowel(word[n - 2]) &&
           !IsVowel(word[n - 3]);
}

bool EndsWithConsonantY(std::string_view word) {
    return word.size() >= 2 && word.back() == 'y' && !IsVowel(word[word.size() - 2]);
}

// Serves noun plurals and, through ThirdPerson, verbs: "box" gives "boxes", "city" gives "cities",
// and "day" gives "days" because a vowel stands before its "y".
std::string SibilantPlural(std::string_view word) {
    if (word.ends_with("s") || word.ends_with("x") || word.ends_with("z") || word.ends_with("ch") ||
        word.ends_with("sh")) {
        return std::string(word) + "es";
    }
    if (EndsWithConsonantY(word)) {
        return std::string(word.substr(0, word.size() - 1)) + "ies";
    }
    return std::string(word) + "s";
}

// The tests exclude one another by last letter: "bake" gives "baked", "carry" gives "carried",
// "stop" gives "stopped", and "visit", with two vowel groups, gives "visited".
std::string RegularPast(std::string_view verb) {
    if (verb.ends_with("e")) {
        return std::string(verb) + "d";
    }
    if (EndsWithConsonantY(verb)) {
        return std::string(verb.substr(0, verb.size() - 1)) + "ied";
    }
    if (DoublesFinalConsonant(verb)) {
        return std::string(verb) + verb.back() + "ed";
    }
    return std::string(verb) + "ed";
}

std::string RegularGerund(std::string_view verb) {
    // Must come before the test for a final "e", which would turn "lie" into "liing" instead of
    // "lying".
    if (verb.ends_with("ie")) {
        return std::string(verb.substr(0, verb.size() - 2)) + "ying";
    }
    // The "e" stays where dropping it would blur the word: "seeing", "dyeing", "hoeing". The
    // length test keeps it in "be", giving "being".
    if (verb.ends_with("e") && !verb.ends_with("ee") && !verb.ends_with("ye") &&
        !verb.ends_with("oe") && verb.size() > 2) {
        return std::string(verb.substr(0, verb.size() - 1)) + "ing";
    }
    if (DoublesFinalConsonant(verb)) {
        return std::string(verb) + verb.back() + "ing";
    }
    return std::string(verb) + "ing";
}

std::string ThirdPerson(std::string_view verb) {
    // The consonant test keeps "radio" at "radios" while "echo" becomes "echoes".
    if (verb.ends_with("o") && verb.size() >= 2 && !IsVowel(verb[verb.size() - 2])) {
        return std::string(verb) + "es";  // goes, does
    }
    return SibilantPlural(verb);
}

// bigger / biggest, or "more" / "most" before a long adjective.
std::string Graded(std::string_view adjective, bool superlative) {
    const int syllables = VowelGroups(adjective);
    // Two syllables take an ending only in words like "happy", "simple" and "narrow"; "clever"
    // becomes "more clever". A phrase gets "more" or "most" whatever its length.
    const bool shortForm =
        syllables == 1 ||
        (syllables == 2 &&
         (adjective.ends_with("y") || adjective.ends_with("le") || adjective.ends_with("ow")));
    if (!shortForm || adjective.find(' ') != std::string_view::npos) {
        return std::string(superlative ? "most " : "more ") + std::string(adjective);
    }
    const std::string_view ending = superlative ? "est" : "er";
    if (adjective.ends_with("e")) {
        // The adjective already supplies the "e" of the ending: "large" plus "r" or "st".
        return std::string(adjective) + std::string(ending.substr(1));
    }
    if (EndsWithConsonantY(adjective)) {
        return std::string(adjective.substr(0, adjective.size() - 1)) + "i" + std::string(ending);
    }
    if (DoublesFinalConsonant(adjective)) {
        return std::string(adjective) + adjective.back() + std::string(ending);
    }
    return std::string(adjective) + std::string(ending);
}

// An irregular form WordNet lists for the lemma in the class, the first for which `fits`
// holds.
template <typename Fits>
std::optional<std::string> ListedForm(const WordNet& net, std::string_view lemma,
                                      WordClass wordClass, Fits fits) {
    const EntryId entry = net.Find(lemma);
    if (entry == kNoEntry) {
        return std::nullopt;
    }
    // In these entries the lemma member holds the irregular form, whereas in the entries BasesOf
    // gives LemmasOf it holds the base.
    for (const IrregularBase& form : net.IrregularFormsOf(entry)) {
        if (form.wordClass == wordClass && fits(net.Text(form.lemma))) {
            return std::string(net.Text(form.lemma));
        }
    }
    return std::nullopt;
}

// Takes a single word; Inflect splits phrases beforehand. The irregular table comes first for past
// forms, then a form WordNet lists, then the spelling rules.
std::string InflectVerb(const WordNet& net, std::string_view verb, WordForm form) {
    std::string prefix;
    const IrregularVerb* irregular = FindIrregularVerb(verb, &prefix);
    switch (form) {
        case WordForm::ThirdPerson:
            if (verb == "be")
                return "is";
            if (verb == "have")
                return "has";
            return ThirdPerson(verb);
        case WordForm::Gerund:
            // The exception list mixes gerunds with past forms, hence the filter on the ending.
            return ListedForm(net, verb, WordClass::Verb,
                              [](std::string_view f) { return f.ends_with("ing"); })
                .value_or(RegularGerund(verb));
        case WordForm::Past:
        // When the source word did not show which of the two it was, the past is chosen: "write"
        // gives "wrote", not "written".
        case WordForm::PastOrParticiple:
            if (irregular)
                return prefix + irregular->past;
            break;
        case WordForm::PastParticiple:
            if (irregular)
                return prefix + irregular->participle;
            break;
        // Base and the noun and adjective forms leave a verb unchanged.
        default:
            return std::string(verb);
    }
    // Reached by past forms of verbs outside the table. A listed form in "ed" goes before
    // RegularPast, which doubles a consonant only after a single vowel group.
    return ListedForm(net, verb, WordClass::Verb,
                      [](std::string_view f) { return f.ends_with("ed"); })
        .value_or(RegularPast(verb));
}

}  // namespace

// Collects the candidates in order of preference: listed bases, the word itself, the detachment
// rules, then the undoubled stem. The result is empty when WordNet has no sense in the class for
// any of them.
std::vector<EntryId> LemmasOf(const WordNet& net, std::string_view word, WordClass wordClass) {
    std::vector<EntryId> lemmas;
    const auto add = [&](EntryId lemma) {
        // This filter lets the steps below guess freely: an unknown spelling, a lemma of another
        // class or a repeat is dropped here.
        if (lemma != kNoEntry && !net.SensesOf(lemma, wordClass).empty() &&
            std::find(lemmas.begin(), lemmas.end(), lemma) == lemmas.end()) {
            lemmas.push_back(lemma);
        }
    };
    const EntryId form = net.Find(word);
    if (form != kNoEntry) {
        for (const IrregularBase& base : net.BasesOf(form)) {
            if (base.wordClass == wordClass) {
                add(base.lemma);
            }
        }
        // A form may be known to WordNet without senses of its own; add then leaves it out.
        add(form);
    }
    // "owner", "paper": a word WordNet knows as it stands is no comparative of "own" or "pap".
    if (wordClass == WordClass::Adjective && form != kNoEntry) {
        // Senses in any class stop the search, not just adjective ones: the noun "owner" is
        // enough.
        for (std::size_t c = 0; c < kWordClasses; ++c) {
            if (!net.SensesOf(form, static_cast<WordClass>(c)).empty()) {
                return lemmas;
            }
        }
    }
    std::string candidate;
    for (const Detachment& rule : RulesOf(wordClass)) {
        // At least two letters must remain, so the noun "ties" yields "tie" but never "ty". The
        // loop does not stop at a match: the verb "hoping" gives "hope" and then "hop", in the
        // order of the rules.
        if (word.size() > rule.suffix.size() + 1 && word.ends_with(rule.suffix)) {
            candidate.assign(word.substr(0, word.size() - rule.suffix.size()));
            candidate += rule.ending;
            add(net.Find(candidate));
        }
    }
    // "stopped", "bigger": the detachment leaves the doubled consonant.
    if (wordClass == WordClass::Verb || wordClass == WordClass::Adjective) {
        for (const std::string_view suffix : {"ed", "ing", "er", "est"}) {
            // The stem must have four letters or more: "stopped" leaves "stopp" and so "stop",
            // while "adding" leaves "add", which is not cut to "ad".
            if (word.size() > suffix.size() + 3 && word.ends_with(suffix)) {
                const std::string_view stem = word.substr(0, word.size() - suffix.size());
                if (stem[stem.size() - 1] == stem[stem.size() - 2]) {
                    add(net.Find(stem.substr(0, stem.size() - 1)));
                }
            }
        }
    }
    return lemmas;
}

// Expects a lemma that belongs to the word, as LemmasOf finds them, and does not verify the pair:
// a noun that differs from its lemma is simply called plural.
WordForm FormOf(std::string_view word, std::string_view lemma, WordClass wordClass) {
    // Equal spelling counts as Base even where it could be a past, as with "put".
    if (word == lemma) {
        return WordForm::Base;
    }
    switch (wordClass) {
        case WordClass::Noun:
            return WordForm::Plural;
        case WordClass::Verb: {
            if (word.ends_with("ing")) {
                return WordForm::Gerund;
            }
            std::string prefix;
            if (const IrregularVerb* irregular = FindIrregularVerb(lemma, &prefix)) {
                // The prefix is put back before comparing: "undertook" matches "under" plus "took"
                // and is Past, while "made" matches both forms.
                const bool past = word == prefix + irregular->past;
                const bool participle = word == prefix + irregular->participle;
                if (past && participle)
                    return WordForm::PastOrParticiple;
                if (participle)
                    return WordForm::PastParticiple;
                if (past)
                    return WordForm::Past;
            }
            // Comes after the irregular table, since "was" ends in "s" but is the past of "be".
            if (word.ends_with("s") && !word.ends_with("ss")) {
                return WordForm::ThirdPerson;
            }
            // A regular form such as "walked" serves as both past and participle.
            return WordForm::PastOrParticiple;
        }
        case WordClass::Adjective:
        case WordClass::Adverb:
            // Testing "st" rather than "est" also catches "worst".
            return word.ends_with("st") ? WordForm::Superlative : WordForm::Comparative;
    }
    return WordForm::Base;
}

// Inflects one word of a phrase and keeps the others. A form that does not fit the class, such as
// Plural for a verb, returns the lemma unchanged.
std::string Inflect(const WordNet& net, std::string_view lemma, WordClass wordClass,
                    WordForm form) {
    if (form == WordForm::Base) {
        return std::string(lemma);
    }
    const std::size_t firstBlank = lemma.find(' ');
    const std::size_t lastBlank = lemma.rfind(' ');
    switch (wordClass) {
        case WordClass::Noun: {
            if (form != WordForm::Plural) {
                return std::string(lemma);
            }
            // The head of a noun phrase is its last word: "regular expressions".
            const std::string_view head =
                lastBlank == std::string_view::npos ? lemma : lemma.substr(lastBlank + 1);
            // Keeps the blank before the head, so the parts join without adding one; for a single
            // word it is empty.
            const std::string before(lemma.substr(0, lemma.size() - head.size()));
            // Any listed noun form is taken as the plural, so the first one wins: "child" gives
            // "children".
            const auto listed =
                ListedForm(net, head, WordClass::Noun, [](std::string_view) { return true; });
            return before + listed.value_or(SibilantPlural(head));
        }
        case WordClass::Verb: {
            // The head of a verb phrase is its first word: "looked for".
            const std::string_view head =
                firstBlank == std::string_view::npos ? lemma : lemma.substr(0, firstBlank);
            // Starts with the blank after the head: "look for" splits into "look" and " for", and
            // its past is "looked for".
            const std::string after(lemma.substr(head.size()));
            return InflectVerb(net, head, form) + after;
        }
        case WordClass::Adjective:
        case WordClass::Adverb: {
            if (form != WordForm::Comparative && form != WordForm::Superlative) {
                return std::string(lemma);
            }
            const bool superlative = form == WordForm::Superlative;
            // Adverbs are looked up among the adjective forms too. What does not end in "st"
            // counts as comparative, which lets "better" through.
            const auto listed =
                ListedForm(net, lemma, WordClass::Adjective, [&](std::string_view f) {
                    return superlative ? f.ends_with("st") : !f.ends_with("st");
                });
            return listed.value_or(Graded(lemma, superlative));
        }
    }
    return std::string(lemma);
}

}  // namespace pf
