/*
 * Writes the benchmark's input files: paragraphs to swap, articles, synonym lists and ignored
 * keywords. WordFor turns numbers into words, and its prefix keeps the families apart: "v" words
 * form the vocabulary that ties the synonym articles, the lists and the ignored keywords together,
 * while "x" words fill up the lists and match no generated article word. Each article writer seeds
 * its own generator, so its output does not depend on which writers ran before. Adding, removing
 * or reordering a random draw changes what that writer produces from there on.
 */
#include "CorpusGenerator.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Random.h"

namespace pf::bench {

namespace {

// A pronounceable word for a number: distinct numbers give distinct words.
std::string WordFor(std::size_t number, const char* prefix) {
    static const char* const kSyllables[] = {"ka", "lo", "mi", "nu", "pe", "ra", "si", "to",
                                             "va", "ze", "bo", "du", "fi", "ge", "hu", "jo"};
    std::string word = prefix;
    // Writes the number in base 16, lowest digit first, two letters a digit: 35 is 3 + 2 * 16 and
    // gives "nu" then "mi". Testing at the end lets 0 give "ka" instead of the bare prefix.
    do {
        word += kSyllables[number % 16];
        number /= 16;
    } while (number != 0);
    return word;
}

std::string VocabularyWord(std::size_t index) {
    return WordFor(index, "v");
}

std::ofstream OpenForWriting(const std::filesystem::path& file) {
    // Binary mode writes "\r\n" as it stands, so sizes counted in memory hold on the disk too. An
    // existing file is replaced; a missing folder makes the open fail.
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    if (!stream) {
        throw std::runtime_error("cannot write " + file.string());
    }
    return stream;
}

}  // namespace

std::size_t WriteSwapSources(const std::filesystem::path& folder, const SwapCorpus& corpus) {
    std::filesystem::create_directories(folder);
    // One generator serves all files in turn, so a corpus with more files but equally many
    // paragraphs per file starts with the same files as the smaller one.
    FastRandom random(1);
    std::size_t poolBytes = 0;
    for (std::size_t f = 0; f < corpus.files; ++f) {
        auto stream = OpenForWriting(folder / ("source" + std::to_string(f) + ".txt"));
        for (std::size_t p = 0; p < corpus.paragraphsPerFile; ++p) {
            std::string paragraph;
            const std::size_t words = 20 + random.Below(21);
            for (std::size_t w = 0; w < words; ++w) {
                if (w > 0) {
                    paragraph += ' ';
                }
                paragraph += WordFor(random.Below(5000), "p");
            }
            paragraph += '.';
            poolBytes += paragraph.size();
            stream << paragraph << "\r\n\r\n";
        }
    }
    return poolBytes;
}

namespace {

// The definitions and examples of WordNet's data files, each a sentence of five words or more.
std::vector<std::string> WordNetSentences(const std::filesystem::path& wordNetFolder) {
    std::vector<std::string> sentences;
    for (const char* name : {"data.noun", "data.verb", "data.adj", "data.adv"}) {
        // A file that cannot be opened yields no lines and is passed over; the throw at the end
        // comes when all four gave nothing.
        std::ifstream in(wordNetFolder / name, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t bar = line.find(" | ");
            // WordNet's data files open with licence lines that start with a space; in the entries
            // after them the gloss follows the bar.
            if (line.empty() || line[0] == ' ' || bar == std::string::npos) {
                continue;
            }
            std::string gloss = line.substr(bar + 3);
            std::size_t start = 0;
            while (start < gloss.size()) {
                std::size_t end = gloss.find("; ", start);
                if (end == std::string::npos) {
                    end = gloss.size();
                }
                std::string sentence = gloss.substr(start, end - start);
                start = end + 2;
                sentence.erase(std::remove(sentence.begin(), sentence.end(), '"'), sentence.end());
                while (!sentence.empty() &&
                       std::isspace(static_cast<unsigned char>(sentence.back()))) {
                    sentence.pop_back();
                }
                // Four spaces stand for five words. This also drops empty pieces, so sentence[0]
                // below exists and callers can count on sentences that are not empty.
                if (std::count(sentence.begin(), sentence.end(), ' ') < 4) {
                    continue;
                }
                sentence[0] =
                    static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
                sentences.push_back(sentence + ".");
            }
        }
    }
    if (sentences.empty()) {
        throw std::runtime_error("no WordNet data in " + wordNetFolder.string());
    }
    return sentences;
}

}  // namespace

void WriteEnglishArticles(const std::filesystem::path& folder, std::size_t articles,
                          const std::filesystem::path& wordNetFolder) {
    std::filesystem::create_directories(folder);
    const std::vector<std::string> sentences = WordNetSentences(wordNetFolder);
    FastRandom random(3);
    const auto sentence = [&]() -> const std::string& {
        return sentences[random.Below(sentences.size())];
    };
    for (std::size_t a = 0; a < articles; ++a) {
        std::string title = sentence();
        // Taking one off the size drops the full stop and cannot wrap, since no sentence is empty.
        // Longer titles are cut at 40 characters, even inside a word.
        title.resize(std::min<std::size_t>(title.size() - 1, 40));
        std::string article = title + "\r\n";
        const std::size_t paragraphs = 4 + random.Below(5);
        for (std::size_t p = 0; p < paragraphs; ++p) {
            article += "\r\n";
            const std::size_t count = 4 + random.Below(5);
            for (std::size_t s = 0; s < count; ++s) {
                article += (s > 0 ? " " : "") + sentence();
            }
            article += "\r\n";
        }
        OpenForWriting(folder / ("article" + std::to_string(a + 1) + ".txt")) << article;
    }
}

void WriteSynonymSources(const std::filesystem::path& folder, const SynonymCorpus& corpus) {
    std::filesystem::create_directories(folder);
    FastRandom random(2);
    for (std::size_t a = 0; a < corpus.articles; ++a) {
        auto stream = OpenForWriting(folder / ("article" + std::to_string(a) + ".txt"));
        for (std::size_t w = 0; w < corpus.wordsPerArticle; ++w) {
            std::string word = VocabularyWord(random.Below(corpus.vocabulary));
            const std::uint64_t form = random.Below(10);
            // Of ten forms one is capitalised, one gets a full stop and eight stay plain. The
            // shift to a capital works because every vocabulary word starts with the small letter
            // "v".
            if (form == 0) {
                word[0] = static_cast<char>(word[0] - 'a' + 'A');
            } else if (form == 1) {
                word += '.';
            }
            stream << word;
            if (w + 1 == corpus.wordsPerArticle) {
                stream << "\r\n";
            } else if (w % 60 == 59) {
                stream << "\r\n";
            } else {
                stream << ' ';
            }
        }
    }
}

void WriteSynonymList(const std::filesystem::path& file, const SynonymCorpus& corpus,
                      std::size_t groups) {
    constexpr std::size_t kMembers = 5;
    const std::size_t vocabularyGroups = corpus.vocabulary / kMembers;
    // With fewer lines than vocabulary groups the spacing below would be 0, and `line % spacing`
    // would divide by zero.
    if (groups < vocabularyGroups) {
        throw std::runtime_error("a synonym list needs at least the vocabulary's groups");
    }
    auto stream = OpenForWriting(file);
    const std::size_t spacing = groups / vocabularyGroups;
    std::size_t nextVocabularyGroup = 0;
    std::size_t fillerWord = 0;
    for (std::size_t line = 0; line < groups; ++line) {
        const bool holdsVocabulary = line % spacing == 0 && nextVocabularyGroup < vocabularyGroups;
        for (std::size_t m = 0; m < kMembers; ++m) {
            if (m > 0) {
                stream << '/';
            }
            if (holdsVocabulary) {
                stream << VocabularyWord(nextVocabularyGroup * kMembers + m);
            } else {
                stream << WordFor(fillerWord++, "x");
            }
        }
        if (holdsVocabulary) {
            ++nextVocabularyGroup;
        }
        stream << "\r\n";
    }
}

std::size_t WriteRealTextSources(const std::filesystem::path& folder,
                                 const RealTextCorpus& corpus) {
    std::filesystem::create_directories(folder);
    FastRandom random(3);
    std::size_t total = 0;
    for (std::size_t a = 0; a < corpus.articles; ++a) {
        std::string text;
        bool sentenceStart = true;
        std::size_t inLine = 0;
        // The size is tested before each word, so the last word may carry an article past
        // bytesPerArticle; the returned total counts the real length.
        while (text.size() < corpus.bytesPerArticle) {
            std::string word;
            const std::uint64_t kind = random.Below(40);
            if (kind == 0) {
                word = "http://www." + WordFor(random.Below(300), "site") + ".example.org/" +
                       WordFor(random.Below(50), "a") + "/" + WordFor(random.Below(50), "b");
            } else if (kind == 1) {
                word = "and/or";
            } else {
                // Common words more often than rare ones, as in real text.
                const std::uint64_t r = random.Below(corpus.vocabulary);
                // r bounds the second draw: with a vocabulary of 4, word 0 can come from every r,
                // but word 3 needs r = 3. The + 1 makes index r itself reachable and keeps the
                // bound above 0.
                word = VocabularyWord(random.Below(r + 1));
            }
            // All three kinds of word start with a small letter, so an address or "and/or" that
            // opens a sentence gets its capital as well.
            if (sentenceStart && word[0] >= 'a' && word[0] <= 'z') {
                word[0] = static_cast<char>(word[0] - 'a' + 'A');
            }
            sentenceStart = false;
            const std::uint64_t mark = random.Below(12);
            if (mark == 0) {
                word += '.';
                sentenceStart = true;
            } else if (mark == 1) {
                word += ',';
            }
            text += word;
            if (++inLine == 150) {
                text += "\r\n";
                inLine = 0;
                sentenceStart = true;
            } else {
                text += ' ';
            }
        }
        text += "\r\n";
        auto stream = OpenForWriting(folder / ("article" + std::to_string(a) + ".txt"));
        stream << text;
        total += text.size();
    }
    return total;
}

void WriteHitList(const std::filesystem::path& file, std::size_t hitting, std::size_t groups) {
    constexpr std::size_t kMembers = 5;
    if (groups < hitting || hitting == 0) {
        throw std::runtime_error("a hit list needs at least its hitting groups");
    }
    auto stream = OpenForWriting(file);
    const std::size_t spacing = groups / hitting;
    std::size_t nextHit = 0;
    std::size_t fillerWord = 0;
    for (std::size_t line = 0; line < groups; ++line) {
        const bool hits = line % spacing == 0 && nextHit < hitting;
        for (std::size_t m = 0; m < kMembers; ++m) {
            if (m > 0) {
                stream << '/';
            }
            stream << (hits ? VocabularyWord(nextHit * kMembers + m) : WordFor(fillerWord++, "x"));
        }
        nextHit += hits ? 1 : 0;
        stream << "\r\n";
    }
}

void WriteIgnoredKeywords(const std::filesystem::path& file) {
    auto stream = OpenForWriting(file);
    for (std::size_t i = 0; i < 10; ++i) {
        // The indices run 0, 97, 194 up to 873, so all ten words belong to a vocabulary of 1000;
        // one of fewer than 874 words would leave some of them out of the articles.
        stream << VocabularyWord(i * 97) << "\r\n";
    }
}

}  // namespace pf::bench
