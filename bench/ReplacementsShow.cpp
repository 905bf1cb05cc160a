// What the English dictionary offers for every word of some texts, to read its quality on
// real writing: each line of a text that holds a replaceable word, then each such word with
// its replacements and their weights, likeliest first. Nothing is drawn, so two versions of
// the dictionary can be compared line by line.
//
//   replacements_show FILE...

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "lexicon/EnglishDictionary.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: replacements_show FILE...\n";
        return 2;
    }
    try {
        const auto dictionary = pf::EnglishDictionary::Open();
        for (int a = 1; a < argc; ++a) {
            std::ifstream in(argv[a], std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            const pf::TextReplacements replacements(*dictionary, text, {}, true);
            const auto& tokens = replacements.Tokens();
            std::size_t shownLine = std::string::npos;
            for (std::size_t i = 0; i < tokens.size(); ++i) {
                const auto choices = replacements.At(i);
                if (choices.empty()) {
                    continue;
                }
                const std::size_t lineStart = text.rfind('\n', tokens[i].start) + 1;
                if (lineStart != shownLine) {
                    shownLine = lineStart;
                    const std::size_t lineEnd = text.find_first_of("\r\n", lineStart);
                    std::cout << argv[a] << ": " << text.substr(lineStart, lineEnd - lineStart)
                              << "\n";
                }
                std::cout << "    " << text.substr(tokens[i].start, tokens[i].end - tokens[i].start)
                          << " ->";
                for (const auto& choice : choices) {
                    std::cout << " " << choice.text << " (" << static_cast<int>(choice.weight * 100)
                              << ")";
                }
                std::cout << "\n";
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "replacements_show: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
