#include "wordlists/Thesaurus.h"

#include <gtest/gtest.h>

#include <set>

#include "common/FileError.h"
#include "support/TempDir.h"
#include "wordlists/StopWords.h"
#include "wordlists/SynonymGroups.h"
#include "wordlists/ThesaurusImport.h"

namespace pf {
namespace {

using Group = std::vector<std::string>;
using Groups = std::vector<Group>;

// A small English thesaurus with the traps of a real one: marks to drop, a shared sense of
// "dog" and "cad" that is not dog's first, function words under foreign senses.
const char* const kEnglish =
    "UTF-8\n"
    "big|2\n"
    "(adj)|large|ample (similar term)|little (antonym)|size (generic term)|bulky (related "
    "term)|and/or\n"
    "(adj)|important\n"
    "large|1\n"
    "(adj)|big|great (similar term)\n"
    "ample|1\n"
    "(adj)|plenty\n"
    "dog|2\n"
    "(noun)|domestic dog|Canis familiaris|canine (generic term)\n"
    "(noun)|cad|hound\n"
    "cad|1\n"
    "(noun)|bounder|dog|hound\n"
    "bounder|1\n"
    "(noun)|cad\n"
    "hound|1\n"
    "(noun)|dog|cad\n"
    "a|1\n"
    "(noun)|angstrom|angstrom unit\n"
    "angstrom|1\n"
    "(noun)|a|angstrom unit\n"
    "in|1\n"
    "(noun)|inch\n"
    "one|1\n"
    "(noun)|unity|ace\n"
    "unity|1\n"
    "(noun)|one|oneness\n"
    "Happy|1\n"
    "(adj)|glad|felicitous\n"
    "glad|1\n"
    "(adj)|Happy\n"
    "HAPPY|1\n"
    "(adj)|sad (antonym)\n";

Groups English() {
    return BuildThesaurusGroups(DecodeThesaurus(kEnglish), StopWords::ForLanguage("en"));
}

TEST(ThesaurusGroups, FirstSenseMutualMembersWithoutMarksOrFunctionWords) {
    EXPECT_EQ(English(), (Groups{
                             {"big", "large"},
                             {"large", "big"},
                             {"dog", "domestic dog", "canis familiaris"},
                             {"cad", "bounder", "hound"},  // dog's first sense is not cad's
                             {"bounder", "cad"},
                             {"hound", "cad"},
                             {"angstrom", "angstrom unit"},
                             {"happy", "glad"},
                             {"glad", "happy"},
                         }));
}

// "bank" and "lead" have several senses; a dictionary that knows which sense of "bank" is the
// most common one points at the thesaurus's second line, and it gives "lead" words that its
// two lines share equally.
const char* const kSeveralSenses =
    "UTF-8\n"
    "Bank|3\n"
    "(noun)|slope|incline|side\n"
    "(noun)|depository financial institution|banking company|depository\n"
    "(noun)|bank building\n"
    "depository|1\n"
    "(noun)|bank|repository\n"
    "slope|1\n"
    "(noun)|incline|bank\n"
    "incline|1\n"
    "(noun)|slope\n"
    "lead|2\n"
    "(verb)|guide|direct\n"
    "(noun)|metal|pb\n"
    "guide|1\n"
    "(verb)|lead\n"
    "metal|1\n"
    "(noun)|lead\n";

TEST(ThesaurusGroups, APreferredSensePicksTheLineSharingTheMostWordsWithIt) {
    std::vector<std::string> asked;
    ThesaurusGroupOptions options;
    options.preferredSense = [&asked](std::string_view headword) -> std::vector<std::string> {
        asked.emplace_back(headword);
        if (headword == "bank") {
            return {"bank", "depository financial institution", "banking company", "depository"};
        }
        if (headword == "lead") {
            return {"lead", "guide", "metal"};  // one word of each line: the earlier wins
        }
        return {};
    };
    const auto body = DecodeThesaurus(kSeveralSenses);
    // Each word keeps its group only with the words whose chosen sense holds it in turn.
    EXPECT_EQ(BuildThesaurusGroups(body, StopWords(), options),
              (Groups{
                  {"bank", "depository financial institution", "banking company", "depository"},
                  {"depository", "bank"},
                  {"slope", "incline"},  // bank's chosen sense no longer holds slope
                  {"incline", "slope"},
                  {"lead", "guide"},
                  {"guide", "lead"},
              }));
    EXPECT_NE(std::find(asked.begin(), asked.end(), "bank"), asked.end());  // in lower case

    // Without a dictionary, or where it knows nothing, the first line is the sense.
    const Groups firstLines = {
        {"bank", "slope"}, {"slope", "incline", "bank"}, {"incline", "slope"}, {"lead", "guide"},
        {"guide", "lead"},
    };
    EXPECT_EQ(BuildThesaurusGroups(body, StopWords()), firstLines);
    options.preferredSense = [](std::string_view) { return std::vector<std::string>{"unheard"}; };
    EXPECT_EQ(BuildThesaurusGroups(body, StopWords(), options), firstLines);
}

// A German thesaurus as the OpenThesaurus files write it: headwords in lower case, members
// with capitals and labels in brackets, broader terms and coarse words among them, and a first
// line of shorthand that names no word.
const char* const kGerman =
    "UTF-8\n"
    "geld|1\n"
    "-|Geld (Hauptform)|Kohle (ugs.)|(derb) Knete|Zaster (ugs., salopp)|Zahlungsmittel "
    "(Oberbegriff)|Moneten (vulg.)|Flocken (ugs., stark abwertend)|Valuta (fachspr.) "
    "(Oberbegriff)|klingende Münze|hau(t) rein|(sich) Mäuse (ugs.)|Geld...\n"
    "kohle|1\n"
    "-|Kohle|Geld\n"
    "zaster|1\n"
    "-|Zaster|Geld\n"
    "knete|1\n"
    "-|Knete|Geld\n"
    "zahlungsmittel|1\n"
    "-|Zahlungsmittel|Geld\n"
    "mäuse|1\n"
    "-|Geld (ugs.)|Mäuse\n"
    "haus|2\n"
    "-|Haus...|hausintern|(ugs.)\n"
    "-|Haus (Hauptform)|Heim\n"
    "hausintern|1\n"
    "-|hausintern|Haus\n"
    "schnell|1\n"
    "-|schnell (Hauptform)|rasch|Zeit sparend\n"
    "rasch|1\n"
    "-|schnell\n"
    "weib|1\n"  // a sense that marks the headword itself as coarse gives it no synonyms
    "-|Weib (derb)|Frau\n"
    "frau|1\n"
    "-|Frau|Weib\n";

TEST(ThesaurusGroups, LabelsAreRemovedAndCoarseOrBroaderMembersLeftOut) {
    const auto body = DecodeThesaurus(kGerman);
    ThesaurusGroupOptions capitals;
    capitals.keepCapitals = true;
    // The headword's capitals come from its senses, the first line's or another's.
    const Groups expected = {
        {"Geld", "Kohle", "Zaster", "klingende Münze", "Mäuse"},
        {"Kohle", "Geld"},
        {"Zaster", "Geld"},
        {"Mäuse", "Geld"},
        {"Haus", "hausintern"},
        {"hausintern", "Haus"},
        {"schnell", "rasch", "Zeit sparend"},
        {"rasch", "schnell"},
    };
    EXPECT_EQ(BuildThesaurusGroups(body, StopWords(), capitals), expected);

    Groups lower = expected;
    for (auto& group : lower) {
        for (auto& member : group) {
            member = LowerText(member);
        }
    }
    EXPECT_EQ(BuildThesaurusGroups(body, StopWords()), lower);
}

TEST(ThesaurusGroups, NoWordHoldingANulByteOrALineBreakJoinsAGroup) {
    // Written into a synonym list, a NUL would end the list's text there for every reader, and
    // a CR would end the group's line in the middle.
    using namespace std::string_literals;
    const std::string thesaurus =
        "UTF-8\nfast|1\n(adj)|quick|sp\0eedy\nquick|1\n(adj)|fast\nsp\0eedy|1\n(adj)|fast\n"
        "sl\0ow|1\n(adj)|sluggish\nsluggish|1\n(adj)|sl\0ow\n"
        "tar\rdy|1\n(adj)|late\nlate|1\n(adj)|tar\rdy\n"s;
    EXPECT_EQ(BuildThesaurusGroups(DecodeThesaurus(thesaurus), StopWords::ForLanguage("en")),
              (Groups{{"fast", "quick"}, {"quick", "fast"}}));
}

TEST(ThesaurusGroups, OtherEncodingsAreDecodedAndUnknownOnesNamed) {
    const std::string latin1 =
        "ISO8859-1\n\xC9migr\xE9|1\n(noun)|exile\nexile|1\n(noun)|\xE9migr\xE9|\xFC"
        "ber\n";
    EXPECT_EQ(BuildThesaurusGroups(DecodeThesaurus(latin1), StopWords()),
              (Groups{{"\xC3\xA9migr\xC3\xA9", "exile"}, {"exile", "\xC3\xA9migr\xC3\xA9"}}));
    try {
        DecodeThesaurus("X-NO-SUCH-CODE\nbig|1\n(adj)|large\n");
        FAIL() << "an unknown encoding was accepted";
    } catch (const ThesaurusError& error) {
        EXPECT_NE(std::string(error.what()).find("X-NO-SUCH-CODE"), std::string::npos);
    }
    EXPECT_THROW(DecodeThesaurus("UTF-8\nbig|1\n(adj)|gro\xDF\n"), ThesaurusError);
    EXPECT_THROW(DecodeThesaurus(""), ThesaurusError);
}

TEST(ThesaurusGroups, MalformedEntriesAreRefusedWithTheirLine) {
    const struct {
        const char* body;
        const char* named;
    } cases[] = {
        {"big|1\n(adj)|large\nsmall|x\n(adj)|little\n", "line 4"},
        {"big|3\n(adj)|large\n", "big"},
        {"just a line\n", "line 2"},
    };
    for (const auto& c : cases) {
        try {
            BuildThesaurusGroups(c.body, StopWords());
            ADD_FAILURE() << "accepted: " << c.body;
        } catch (const ThesaurusError& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
}

TEST(StopWordsTest, ChosenByTheThesaurusNameAndExtendedByAFile) {
    const struct {
        const char* path;
        const char* language;
        const char* word;
    } cases[] = {
        {"/usr/share/mythes/th_en_US_v2.dat", "en", "would"},
        {"th_de_DE_v2.dat", "de", "und"},
        {"th_fr_FR_v2.dat", "fr", "les"},
        {"th_es_ES_v2.dat", "es", "los"},
        {"th_it_IT_v2.dat", "it", "della"},
        {"th_pt_BR.dat", "pt", "uma"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StopWords::LanguageOfThesaurus(c.path), c.language);
        EXPECT_TRUE(StopWords::ForLanguage(c.language).Skips(c.word)) << c.word;
        EXPECT_FALSE(StopWords::ForLanguage(c.language).Skips("parafold"));
    }
    const struct {
        const char* name;
        const char* language;
    } names[] = {
        {"thes_fr.dat", "fr"}, {"TH_DE_de.dat", "de"},  {"th_ast.dat", "ast"},
        {"synonyms.dat", ""},  {"th_english.dat", ""},  {"th_e.dat", ""},
        {"thesaurus.dat", ""}, {"other_th_en.dat", ""},
    };
    for (const auto& n : names) {
        EXPECT_EQ(StopWords::LanguageOfThesaurus(n.name), n.language) << n.name;
    }
    EXPECT_EQ(StopWords::ForLanguage("xx").size(), 0u);
    EXPECT_TRUE(StopWords().Skips("\xC3\xA0\xC3\xA0"));  // two letters, four bytes
    EXPECT_FALSE(StopWords().Skips("\xC3\xA0\xC3\xA0\xC3\xA0"));

    test::TempDir dir;
    StopWords words;
    words.AddFile(dir.Write("stop.txt", "# Latin\r\nNEC\r\n\r\nquod\r\n"));
    EXPECT_TRUE(words.Skips("nec"));
    EXPECT_TRUE(words.Skips("quod"));
    EXPECT_FALSE(words.Skips("latin"));
}

TEST(ThesaurusMerge, TheListsWordsStayWithTheUsersGroups) {
    // The list is in Windows-1252: its "m\xFC" "de" holds the same word as the import's UTF-8.
    const MergedList merged = MergeThesaurusGroups(
        {"Big/Huge",
         "m\xFC"
         "de/tired"},
        TextEncoding::Windows1252,
        Groups{
            {"big", "large"},          // headword held: skipped
            {"large", "big", "huge"},  // one member left: skipped
            {"weary", "tired",
             "m\xC3\xBC"
             "de",
             "sleepy"},                           // loses the held words
            {"cat", "\xD0\xBA\xD0\xBE\xD1\x82"},  // not in the list's encoding: skipped
            {"fast", "quick"},
        });
    EXPECT_EQ(merged.lines, (Group{"Big/Huge",
                                   "m\xFC"
                                   "de/tired",
                                   "weary/sleepy", "fast/quick"}));
    EXPECT_EQ(merged.result.added, 2u);
    EXPECT_EQ(merged.result.skipped, 3u);
}

class ThesaurusImportTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path list = dir / "lists" / "my.syn";
};

TEST_F(ThesaurusImportTest, ALookUpLandsOnTheWordsOwnMeaningInTheSortedList) {
    std::filesystem::create_directories(list.parent_path());
    const auto thesaurus = dir.Write("th_en_US_v2.dat", kEnglish);
    std::vector<double> progress;
    const auto result = ImportThesaurus(
        {thesaurus, list, std::nullopt, [&progress](double done) { progress.push_back(done); }});
    EXPECT_EQ(result.added, 9u);
    EXPECT_EQ(result.skipped, 0u);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    const std::string bytes = test::ReadBytes(list);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    const auto groups = SynonymGroups::FromFile(list);
    const std::map<std::string, std::set<std::string>> firstSense = {
        {"dog", {"dog", "domestic dog", "canis familiaris"}},
        {"big", {"big", "large"}},
        {"happy", {"happy", "glad"}},
    };
    for (const auto& [word, sense] : firstSense) {
        const auto line = groups.FindGroup(word);
        ASSERT_TRUE(line.has_value()) << word;
        for (const auto& member : groups.Members(*line)) {
            EXPECT_EQ(sense.count(member), 1u) << word << " landed with " << member;
        }
    }
    for (const char* functionWord : {"a", "in", "one", "and", "or"}) {
        EXPECT_FALSE(groups.FindGroup(functionWord).has_value()) << functionWord;
    }
}

TEST_F(ThesaurusImportTest, TheFileNameChoosesCapitalsAndFunctionWords) {
    // "und" is a German function word; "hausintern" keeps its group with "Haus" either way.
    const std::string text = std::string(kGerman) + "und|1\n-|sowie\nsowie|1\n-|und\n";
    std::filesystem::create_directories(list.parent_path());
    const auto german = dir.Write("th_de_DE_v2.dat", text);
    EXPECT_EQ(ImportThesaurus({german, list, std::nullopt, {}}).notice, "");
    const std::string geld = "Geld/Kohle/Zaster/klingende Münze/Mäuse\r\n";
    EXPECT_NE(test::ReadBytes(list).find(geld), std::string::npos);
    EXPECT_FALSE(SynonymGroups::FromFile(list).FindGroup("und").has_value());

    // A language without a list: the import runs and says what it could not leave out.
    std::filesystem::remove(list);
    const auto unknown = dir.Write("th_xx_XX.dat", text);
    const auto result = ImportThesaurus({unknown, list, std::nullopt, {}});
    EXPECT_EQ(result.added, 10u);
    EXPECT_NE(result.notice.find("\"xx\""), std::string::npos) << result.notice;
    EXPECT_TRUE(SynonymGroups::FromFile(list).FindGroup("und").has_value());
    EXPECT_NE(test::ReadBytes(list).find(LowerText(geld)), std::string::npos);

    // A name that tells no language says so; a list of one's own needs no notice.
    std::filesystem::remove(list);
    const auto nameless = dir.Write("openthesaurus.dat", text);
    EXPECT_NE(ImportThesaurus({nameless, list, std::nullopt, {}}).notice.find("file name"),
              std::string::npos);
    std::filesystem::remove(list);
    const auto stop = dir.Write("stop.txt", "und\nsowie\n");
    EXPECT_EQ(ImportThesaurus({nameless, list, stop, {}}).notice, "");
    EXPECT_FALSE(SynonymGroups::FromFile(list).FindGroup("und").has_value());
}

TEST_F(ThesaurusImportTest, APreferredSenseReachesTheImport) {
    const auto thesaurus = dir.Write("th_en_US_v2.dat", kSeveralSenses);
    ThesaurusImportRequest request{thesaurus, list, std::nullopt, {}};
    request.preferredSense = [](std::string_view headword) {
        return headword == "bank" ? std::vector<std::string>{"depository"}
                                  : std::vector<std::string>{};
    };
    std::filesystem::create_directories(list.parent_path());
    ImportThesaurus(request);
    EXPECT_NE(test::ReadBytes(list).find(
                  "bank/depository financial institution/banking company/depository\r\n"),
              std::string::npos);
}

TEST_F(ThesaurusImportTest, AFailedImportLeavesTheListAsItWas) {
    const std::string before = "Big/Huge\r\nzebra\r\n";
    dir.Write("lists/my.syn", before);
    const auto unknown = dir.Write("th_en.dat", "NO-SUCH-ENCODING\nbig|1\n(adj)|large\n");
    EXPECT_THROW(ImportThesaurus({unknown, list, std::nullopt, {}}), ThesaurusError);
    EXPECT_THROW(ImportThesaurus({dir / "missing.dat", list, std::nullopt, {}}), FileError);
    EXPECT_EQ(test::ReadBytes(list), before);

    // A successful one keeps the user's lines as written and adds the rest, sorted.
    const auto thesaurus = dir.Write("th_xx.dat",
                                     "UTF-8\nbig|1\n(adj)|large\nlarge|1\n(adj)|big|wide\n"
                                     "wide|1\n(adj)|large\nquod|1\n(adj)|wide\n");
    const auto stop = dir.Write("stop.txt", "quod\n");
    const auto result = ImportThesaurus({thesaurus, list, stop, {}});
    EXPECT_EQ(result.added, 2u);    // large/wide and wide/large
    EXPECT_EQ(result.skipped, 1u);  // big is the user's
    const std::string after = test::ReadBytes(list);
    for (const char* line : {"Big/Huge\r\n", "zebra\r\n", "large/wide\r\n", "wide/large\r\n"}) {
        EXPECT_NE(after.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(after.find("quod"), std::string::npos);
    EXPECT_LT(after.find("large/"), after.find("zebra"));
}

}  // namespace
}  // namespace pf
