/*
 * Gives the lexicon tests two sources of words: the installed WordNet, opened on first use and
 * then shared, and a hand-written miniature in WordNet's file layout. The miniature's files refer
 * to each other by the eight-digit numbers that open the data lines, so a number changed there
 * must change in the index files and index.sense too.
 */
#include "LexiconTestSupport.h"

#include <fstream>

namespace pf::test {

const EnglishDictionary& InstalledDictionary() {
    // A local static is set up once, on the first call; if Open throws, it stays unset and the
    // next call tries again.
    static const std::shared_ptr<const EnglishDictionary> dictionary =
        EnglishDictionary::Open(DefaultWordNetFolder(), PF_TEST_LEXICON_CACHE);
    return *dictionary;
}

void WriteTinyWordNet(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const auto write = [&](const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before anything reads it.
        std::ofstream(folder / name, std::ios::binary) << text;
    };
    // The licence at the top of each file is indented, as in the real files.
    const std::string licence = "  1 This is a tiny WordNet for tests.\n";
    // "03" announces three words, each followed by its own number. 00000100 is a mere label here,
    // not the line's byte offset as in the real files.
    write("data.noun", licence +
                           "00000100 06 n 03 car 0 auto 0 automobile 0 000 | a motor vehicle; "
                           "\"he drove his car\"\n"
                           "00000200 04 n 01 run 0 001 @ 00000100 n 0000 | a score in baseball\n");
    write("index.noun", licence +
                            "auto n 1 0 1 0 00000100\n"
                            "automobile n 1 0 1 0 00000100\n"
                            "car n 1 0 1 1 00000100\n"
                            "run n 1 1 @ 1 0 00000200\n");
    write("data.verb",
          licence + "00000300 38 v 02 run 0 sprint 0 000 | move fast by using one's feet\n");
    write("index.verb", licence + "run v 1 0 1 1 00000300\nsprint v 1 0 1 0 00000300\n");
    write("data.adj", licence + "00000400 00 a 02 big 0 large 0 000 | above average in size\n");
    write("index.adj", licence + "big a 1 0 1 1 00000400\nlarge a 1 0 1 1 00000400\n");
    write("data.adv", licence);
    write("index.adv", licence);
    write("noun.exc", "");
    write("verb.exc", "ran run\n");
    write("adj.exc", "bigger big\n");
    write("adv.exc", "");
    // The last number is the tag count, 12 for "car". "large" has no line, so a test can append
    // one and see the difference.
    write("index.sense",
          "car%1:06:00:: 00000100 1 12\n"
          "auto%1:06:00:: 00000100 1 2\n"
          "run%2:38:00:: 00000300 1 20\n"
          "sprint%2:38:00:: 00000300 1 3\n");
}

}  // namespace pf::test
