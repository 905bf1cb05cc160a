// How often the English dictionary replaces a word as people would, on the trial part of a
// public benchmark of substitutes in context judged by annotators (../shared/lexsub/).
//
// Each sentence is a text of its own whose words are all protected but the target, so only
// the target can change and the whole sentence is its context; a few copies are drawn from
// it as a run draws them. Measured:
//   precision  replacements whose lemma an annotator also proposed / replacements made
//   coverage   sentences whose target changed in at least one copy / all sentences
//   variety    distinct replacements per replaced sentence over the copies
//   part of speech  the tag the sentence gives the target against the file's own
//
// With --model, the language model judges the dictionary's candidates in each sentence.
// --half design|held measures one half of the sentences: their target words in alphabetical
// order, every other one (design: the first, third, ...): rules are decided on one half and
// checked on the other.
//
//   lexsub_bench [--data DIR] [--copies N] [--seed N] [--wordnet DIR] [--cache DIR] [--show N]
//                [--model NAME|DIR] [--half design|held]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/Random.h"
#include "common/StringUtils.h"
#include "lexicon/ContextJudge.h"
#include "lexicon/EnglishDictionary.h"
#include "lexicon/Morphology.h"
#include "model/MaskedLanguageModel.h"
#include "model/ModelLocation.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Item {
    std::string lemma;
    char pos = 'n';
    std::string id;
    std::size_t index = 0;
    std::vector<std::string> words;
    std::set<std::string> gold;
};

std::vector<Item> ReadItems(const std::string& folder) {
    std::vector<Item> items;
    std::map<std::string, std::size_t> byKey;
    std::ifstream sentences(folder + "/lst_trial.preprocessed");
    if (!sentences) {
        std::cerr << "cannot read " << folder << "/lst_trial.preprocessed\n";
        std::exit(1);
    }
    std::string line;
    while (std::getline(sentences, line)) {
        const auto fields = pf::SplitByChar('\t', line);
        if (fields.size() < 4)
            continue;
        Item item;
        const std::size_t dot = fields[0].rfind('.');
        item.lemma = fields[0].substr(0, dot);
        item.pos = fields[0][dot + 1];
        item.id = fields[1];
        item.index = std::stoul(fields[2]);
        item.words = pf::SplitByChar(' ', pf::TrimBlanks(fields[3]));
        byKey[fields[0] + " " + item.id] = items.size();
        items.push_back(std::move(item));
    }
    std::ifstream gold(folder + "/lst_trial.gold");
    while (std::getline(gold, line)) {
        const std::size_t colons = line.find(" :: ");
        if (colons == std::string::npos)
            continue;
        const auto key = pf::TrimBlanks(line.substr(0, colons));
        const auto found = byKey.find(key);
        if (found == byKey.end())
            continue;
        for (const auto& entry : pf::SplitByChar(';', line.substr(colons + 4))) {
            const std::string substitute = pf::TrimBlanks(entry);
            const std::size_t blank = substitute.rfind(' ');
            if (blank == std::string::npos)
                continue;
            items[found->second].gold.insert(substitute.substr(0, blank));
        }
    }
    return items;
}

pf::WordClass ClassOf(char pos) {
    switch (pos) {
        case 'v':
            return pf::WordClass::Verb;
        case 'a':
            return pf::WordClass::Adjective;
        case 'r':
            return pf::WordClass::Adverb;
        default:
            return pf::WordClass::Noun;
    }
}

// The replacement is good when it, or one of its lemmas, is among the annotators' words.
bool IsGood(const pf::WordNet& net, const std::string& replacement, const Item& item) {
    if (item.gold.contains(replacement))
        return true;
    for (std::size_t c = 0; c < pf::kWordClasses; ++c) {
        for (const pf::EntryId lemma :
             pf::LemmasOf(net, replacement, static_cast<pf::WordClass>(c))) {
            if (item.gold.contains(std::string(net.Text(lemma))))
                return true;
        }
    }
    // A phrase: its head word's lemma ("looked for" -> "look for").
    const std::size_t blank = replacement.find(' ');
    if (blank != std::string::npos) {
        for (const pf::EntryId lemma :
             pf::LemmasOf(net, replacement.substr(0, blank), pf::WordClass::Verb)) {
            if (item.gold.contains(std::string(net.Text(lemma)) + replacement.substr(blank)))
                return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::string data = PF_LEXSUB_DIR;
    std::string wordnet = pf::DefaultWordNetFolder().string();
    std::string cache = pf::DefaultLexiconCacheFolder().string();
    int copies = 5;
    std::uint64_t seed = 1;
    int show = 0;
    std::string modelName;
    std::string half;
    bool open = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--data")
            data = value;
        else if (option == "--copies")
            copies = std::stoi(value);
        else if (option == "--seed")
            seed = std::stoull(value);
        else if (option == "--wordnet")
            wordnet = value;
        else if (option == "--cache")
            cache = value;
        else if (option == "--show")
            show = std::stoi(value);
        else if (option == "--model")
            modelName = value;
        else if (option == "--half")
            half = value;
        else if (option == "--open")
            open = value == "yes";
        else {
            std::cerr << "unknown option " << option << "\n";
            return 2;
        }
    }
    auto items = ReadItems(data);
    if (!half.empty()) {
        std::set<std::string> lemmas;
        for (const Item& item : items) {
            lemmas.insert(item.lemma);
        }
        std::set<std::string> design;
        bool take = true;
        for (const auto& lemma : lemmas) {
            if (take) {
                design.insert(lemma);
            }
            take = !take;
        }
        std::erase_if(items, [&](const Item& item) {
            return design.contains(item.lemma) != (half == "design");
        });
    }

    const auto loadStart = Clock::now();
    const auto dictionary = pf::EnglishDictionary::Open(wordnet, cache);
    const double loadSeconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
    const pf::WordNet& net = dictionary->Net();
    std::unique_ptr<pf::ContextJudge> judge;
    if (!modelName.empty()) {
        judge = std::make_unique<pf::ContextJudge>(
            pf::MaskedLanguageModel::Open(pf::LocateModel(modelName)));
    }

    pf::FastRandom random(seed);
    std::size_t made = 0, good = 0, covered = 0, distinctTotal = 0, posRight = 0;
    std::map<char, std::pair<std::size_t, std::size_t>> posByClass;
    const auto runStart = Clock::now();
    int shown = 0;
    for (const Item& item : items) {
        std::string text;
        for (std::size_t w = 0; w < item.words.size(); ++w) {
            text += (w ? " " : "") + item.words[w];
        }
        const std::string& target = item.words[item.index];
        const pf::TextReplacements replacements(
            *dictionary, text, [&](std::string_view word) { return !open && word != target; },
            false, judge.get());
        // The token of the target: tokens are the blank-separated words here.
        const std::size_t token = item.index;
        const auto tag = replacements.TagAt(token);
        const auto wordClass = pf::ClassOfTag(tag);
        const bool posOk = wordClass && *wordClass == ClassOf(item.pos);
        posRight += posOk;
        auto& byClass = posByClass[item.pos];
        ++byClass.second;
        byClass.first += posOk;

        const auto choices = replacements.At(token);
        std::set<std::string> distinct;
        for (int copy = 0; copy < copies && !choices.empty(); ++copy) {
            const std::string& replacement = choices[pf::DrawReplacement(choices, random)].text;
            ++made;
            good += IsGood(net, replacement, item);
            distinct.insert(replacement);
        }
        if (!distinct.empty()) {
            ++covered;
            distinctTotal += distinct.size();
        }
        if (show < 0 && !posOk) {
            std::cout << item.lemma << "." << item.pos << " tag " << static_cast<int>(tag) << ":";
            for (std::size_t w = item.index >= 6 ? item.index - 6 : 0;
                 w < std::min(item.words.size(), item.index + 5); ++w) {
                std::cout << " " << (w == item.index ? "[" + item.words[w] + "]" : item.words[w]);
            }
            std::cout << "\n";
        }
        if (shown < show) {
            ++shown;
            std::cout << item.lemma << "." << item.pos << " " << item.id << " [" << target
                      << "] tag " << static_cast<int>(tag) << ":";
            for (const auto& choice : choices) {
                std::cout << " " << choice.text << (IsGood(net, choice.text, item) ? "*" : "")
                          << "(" << choice.weight << ")";
            }
            std::cout << "   gold:";
            for (const auto& g : item.gold)
                std::cout << " " << g;
            std::cout << "\n";
        }
    }
    const double runSeconds = std::chrono::duration<double>(Clock::now() - runStart).count();
    const double n = static_cast<double>(items.size());
    std::printf("sentences %zu, copies %d\n", items.size(), copies);
    std::printf("precision %.3f (%zu of %zu replacements)\n", made ? double(good) / made : 0.0,
                good, made);
    std::printf("coverage %.3f\n", covered / n);
    std::printf("variety %.2f\n", covered ? double(distinctTotal) / covered : 0.0);
    std::printf("part of speech right %.3f", posRight / n);
    for (const auto& [pos, counts] : posByClass) {
        std::printf("  %c %zu/%zu", pos, counts.first, counts.second);
    }
    std::printf("\nload %.3f s, %zu sentences analysed in %.3f s\n", loadSeconds, items.size(),
                runSeconds);
    return 0;
}
