/*
 * Covers `synonyms import` from the thesaurus file to the finished list, and then what `run` does
 * with that list. Small thesauri are written into a temporary folder and imported with `--into`;
 * the list is compared byte for byte or through the counts printed. The first test carries its
 * list on into two runs that differ in KeepCase alone. One test needs an installed WordNet and is
 * skipped without it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "CliTestSupport.h"
#include "cli/JsonText.h"
#include "lexicon/WordNetFiles.h"
#include "support/TempDir.h"

namespace pf::cli {
namespace {

using test::ReadBytes;
using test::TempDir;

// The first line names the encoding; after it come a word with its number of senses and one line
// for each sense. big and large name each other, as do happy and glad, which gives the four lines
// imported. `in` adds none, and the count is 4 even where no function-word list is found; the
// antonym "little" is left out too.
const char* const kThesaurus =
    "UTF-8\n"
    "big|1\n(adj)|large|little (antonym)\n"
    "large|1\n(adj)|big\n"
    "happy|1\n(adj)|glad\n"
    "glad|1\n(adj)|happy\n"
    "in|1\n(noun)|inch\n";

// Synonym copies at the highest level, with KeepCase after every other entry.
std::string SettingsWith(const std::string& list, const std::string& in, const std::string& out,
                         const std::string& keepCase) {
    // "-1" switches an entry on, so this turns synonyms on and picks level 5 through Perc5.
    // KeepCase is joined on as text of its own, which puts it behind the last entry FileWith
    // writes.
    return FileWith({{"InputFolder", in},
                     {"OutputFolder", out},
                     {"Synonym", "-1"},
                     {"SynonymList", list},
                     {"Perc5", "-1"}}) +
           FileOf({{"KeepCase", keepCase}});
}

TEST(SynonymsCommandTest, AnImportedListReplacesWordsAndARunKeepsTheirCapitals) {
    TempDir dir;
    const auto thesaurus = dir.Write("th_en_US_v2.dat", kThesaurus);
    std::filesystem::create_directories(dir / "app");
    const std::string list = (dir / "app" / "synonyms.syn").string();
    const Result imported = RunCliWith({"synonyms", "import", thesaurus.string(), "--into", list});
    ASSERT_EQ(imported.exit, 0) << imported.err;
    EXPECT_EQ(imported.out, "{\"list\":" + JsonQuote(list) + ",\"added\":4,\"skipped\":0}\n");
    // The list is sorted by word and not kept in thesaurus order, and its lines end in CRLF
    // although the source uses LF.
    EXPECT_EQ(ReadBytes(list), "big/large\r\nglad/happy\r\nhappy/glad\r\nlarge/big\r\n");

    dir.Write("in/a.txt", "BIG Happy\r\n");
    std::filesystem::create_directories(dir / "out");
    const std::string in = (dir / "in").string();
    const std::string out = (dir / "out").string();
    const auto keep = dir.Write("keep.set", SettingsWith(list, in, out, "-1"));
    const Result shown = RunCliWith({"settings", "show", keep.string()});
    EXPECT_NE(shown.out.find("\"KeepCase\":true"), std::string::npos) << shown.out;

    // Whichever member is drawn, the capitals of the word it replaces stay.
    const Result run = RunCliWith({"run", keep.string(), "--app-folder", (dir / "app").string()});
    ASSERT_EQ(run.exit, 0) << run.err;
    // The draw is random, so each possible outcome is accepted. BIG stays or becomes LARGE, Happy
    // stays or becomes Glad: two times two gives the four texts. A reply such as "large Happy"
    // would mean that capitals were lost.
    const std::string copy = ReadBytes(dir / "out" / "a copy 1.txt");
    EXPECT_TRUE(copy == "BIG Happy\r\n" || copy == "LARGE Happy\r\n" || copy == "BIG Glad\r\n" ||
                copy == "LARGE Glad\r\n")
        << copy;

    // With KeepCase off even a word that is drawn as itself comes out in lower case. This run
    // writes to the same output name as the first, and since none of the accepted texts has a
    // capital, a copy left over from before cannot pass.
    const auto lower = dir.Write("lower.set", SettingsWith(list, in, out, "0"));
    ASSERT_EQ(RunCliWith({"run", lower.string(), "--app-folder", (dir / "app").string()}).exit, 0);
    const std::string lowered = ReadBytes(dir / "out" / "a copy 1.txt");
    EXPECT_TRUE(lowered == "big happy\r\n" || lowered == "large happy\r\n" ||
                lowered == "big glad\r\n" || lowered == "large glad\r\n")
        << lowered;
}

// The language is taken from the file name: th_xx.dat gives "xx", for which there is no
// function-word list. That is a notice on the error stream and not a failure, so scripts still see
// exit code 0 and the counts.
TEST(SynonymsCommandTest, AThesaurusWithoutAFunctionWordListIsImportedWithANotice) {
    TempDir dir;
    const std::string list = (dir / "my.syn").string();
    const auto thesaurus = dir.Write("th_xx.dat", kThesaurus);
    const Result imported = RunCliWith({"synonyms", "import", thesaurus.string(), "--into", list});
    ASSERT_EQ(imported.exit, 0) << imported.err;
    EXPECT_NE(imported.out.find("\"added\":4"), std::string::npos) << imported.out;
    EXPECT_NE(imported.err.find("\"xx\""), std::string::npos) << imported.err;
    EXPECT_NE(imported.err.find("--stop-words"), std::string::npos) << imported.err;

    // A list given with `--stop-words` takes the place of the built-in one, so there is nothing
    // left to warn about and the error stream has to be empty.
    const auto stop = dir.Write("stop.txt", "big\n");
    const Result own = RunCliWith({"synonyms", "import", thesaurus.string(), "--into",
                                   (dir / "other.syn").string(), "--stop-words", stop.string()});
    ASSERT_EQ(own.exit, 0) << own.err;
    EXPECT_EQ(own.err, "");
}

TEST(SynonymsCommandTest, AnEnglishThesaurusTakesTheSenseWordNetFindsMostFrequent) {
    if (!WordNetInstalled()) {
        GTEST_SKIP() << WordNetMissingMessage();
    }
    TempDir dir;
    // The dictionary's compact form is made in the test's folder, not the user's cache.
    const char* const before = std::getenv("XDG_CACHE_HOME");
    // Copied because the pointer from getenv may no longer hold the old value once setenv has run.
    // Afterwards `before` serves only to tell an unset variable from a set one.
    const std::string saved = before != nullptr ? before : "";
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    // The thesaurus lists the metal first; WordNet tags the verb "lead" most often.
    const auto thesaurus = dir.Write("th_en_US_v2.dat",
                                     "UTF-8\n"
                                     "lead|2\n(noun)|metal|pb\n(verb)|guide|direct|conduct\n"
                                     "guide|1\n(verb)|lead\n"
                                     "metal|1\n(noun)|lead\n");
    const std::string list = (dir / "my.syn").string();
    const Result imported = RunCliWith({"synonyms", "import", thesaurus.string(), "--into", list});
    // Restored ahead of the ASSERT below, which leaves the test at once on failure and would
    // otherwise pass the changed cache folder on to later tests.
    if (before != nullptr) {
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CACHE_HOME");
    }
    ASSERT_EQ(imported.exit, 0) << imported.err;
    // With the verb sense chosen, lead goes with guide, and guide names lead in return. metal
    // names lead as well but gets no line, because the sense of lead that contains it was not
    // chosen.
    EXPECT_EQ(ReadBytes(list), "guide/lead\r\nlead/guide\r\n");
}

// An unknown encoding is a fault in the file's content and gives 1, and no list may be left
// behind. Leaving out `--into` or naming a thesaurus that does not exist is wrong usage and gives
// 2.
TEST(SynonymsCommandTest, ABadThesaurusOrAMissingListIsRefused) {
    TempDir dir;
    const std::string list = (dir / "my.syn").string();
    const auto unknown = dir.Write("th_en.dat", "X-NO-SUCH-CODE\nbig|1\n(adj)|large\n");
    const Result refused = RunCliWith({"synonyms", "import", unknown.string(), "--into", list});
    EXPECT_EQ(refused.exit, 1);
    EXPECT_NE(refused.err.find("X-NO-SUCH-CODE"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(list));

    EXPECT_EQ(RunCliWith({"synonyms", "import", unknown.string()}).exit, 2);
    const Result missing =
        RunCliWith({"synonyms", "import", (dir / "none.dat").string(), "--into", list});
    EXPECT_EQ(missing.exit, 2) << "a file named that is not there is a usage error";
    EXPECT_NE(missing.err.find("none.dat"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace pf::cli
