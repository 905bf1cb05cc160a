/*
 * Runs `settings show` and `settings new` through RunCliWith and holds them to exact exit codes,
 * JSON and error texts. The show tests write a settings file into a temporary folder and compare
 * what is printed; the tests of `settings new` go the other way and read back the file the command
 * wrote. Exit codes follow one pattern: 0 for success, 1 for a path that is there but cannot be
 * read as settings, 2 for wrong usage, a file that is not there or a refused write. The last test
 * loads and saves through CliSettingsTarget directly, where its callbacks can be watched.
 */
#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "aeslib/BrandingPassPhrase.h"
#include "cli/CliSettingsTarget.h"
#include "common/AesFile.h"
#include "config/SettingsFile.h"
#include "config/TagDocument.h"
#include "support/TempDir.h"

namespace pf::cli {
namespace {

// `settings show` of a file, with the app folder given.
Result Show(const std::filesystem::path& file, const std::filesystem::path& appFolder) {
    // The app folder is a parameter because it can change the answer: the default synonyms.syn and
    // the branding file are looked up there. Without it the result would depend on whichever
    // folder the program picks by itself.
    return RunCliWith({"settings", "show", file.string(), "--app-folder", appFolder.string()});
}

// The input is chosen so that conversion is visible. "-1", "1" and "True" become true, "0" and
// "FALSE" false; NumParag 0 is raised to 1 and NumArt 5000000 lowered to 1000000; the "-1" in
// Perc4 becomes ReplacementLevel 4. KeepCase, SynonymSource, Spintax and LanguageModel have no
// entry in this file, so the output shows what they are without one.
TEST(SettingsCommandTest, ShowsEveryOptionOfAFileAsJson) {
    test::TempDir dir;
    const auto file = dir.Write("job.set", FileOf({{"InputFolder", "C:\\in"},
                                                   {"OutputFolder", "out\"q"},
                                                   {"Swap", "-1"},
                                                   {"Synonym", "0"},
                                                   {"Insert", "True"},
                                                   {"Keyword", "kw"},
                                                   {"NumParag", "0"},
                                                   {"NumArt", "5000000"},
                                                   {"SynonymList", "/lists/my.syn"},
                                                   {"Copies", "12"},
                                                   {"Perc0", "0"},
                                                   {"Perc1", "0"},
                                                   {"Perc2", "0"},
                                                   {"Perc3", "0"},
                                                   {"Perc4", "-1"},
                                                   {"Perc5", "0"},
                                                   {"InsertHeader", "1"},
                                                   {"PlaceHeader", "0"},
                                                   {"chkMiddle", "-1"},
                                                   {"chkFooter", "FALSE"},
                                                   {"Header", "a\r\nb"},
                                                   {"Middle", "\xE9t\xE9"},
                                                   {"Footer", ""},
                                                   {"TB1", "t1"},
                                                   {"TB2", ""},
                                                   {"TB3", ""},
                                                   {"TB4", ""},
                                                   {"TB5", "t5"}}));
    const Result result = Show(file, dir.path());
    EXPECT_EQ(result.exit, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The whole text is compared, so key order, escaping and the closing newline are fixed too. An
    // option added to the JSON has to be added here as well. The byte E9 in Middle comes out as C3
    // A9, its UTF-8 form.
    EXPECT_EQ(
        result.out,
        "{\"InputFolder\":\"C:\\\\in\",\"OutputFolder\":\"out\\\"q\",\"Swap\":true,"
        "\"Synonym\":false,\"Insert\":true,\"Keyword\":\"kw\",\"NumParag\":1,"
        "\"NumArt\":1000000,\"SynonymListPath\":\"/lists/my.syn\",\"ReplacementLevel\":4,"
        "\"Copies\":12,\"KeepCase\":false,\"SynonymSource\":\"list\",\"Spintax\":false,"
        "\"LanguageModel\":\"\","
        "\"InsertHeader\":true,"
        "\"PlaceHeader\":false,"
        "\"InsertMiddle\":true,"
        "\"InsertFooter\":false,\"Header\":\"a\\r\\nb\",\"Middle\":\"\xC3\xA9t\xC3\xA9\","
        "\"Footer\":\"\",\"TB1\":\"t1\",\"TB2\":\"\",\"TB3\":\"\",\"TB4\":\"\",\"TB5\":\"t5\"}\n");
}

// One encoding is settled for the file and then used for each memo. E9 74 E9 is not valid UTF-8,
// so the first file is Windows-1252, and TB1's bytes C3 A9 are two characters there, which print
// as C3 83 C2 A9.
TEST(SettingsCommandTest, MemosShowInTheEncodingOfTheirWholeFile) {
    test::TempDir dir;
    // The exit code is checked with EXPECT because googletest's ASSERT macros return without a
    // value and do not compile in a lambda that returns a string.
    const auto show = [&dir](const std::string& file) {
        const Result result = Show(dir.path() / file, dir.path());
        EXPECT_EQ(result.exit, 0) << result.err;
        return result.out;
    };
    // Windows-1252 as a whole: TB1's bytes would pass for UTF-8 alone, yet are read as the
    // rest of the file is.
    dir.Write("windows.set", FileWith({{"Middle", "\xE9t\xE9"}, {"TB1", "\xC3\xA9"}}));
    const std::string windows = show("windows.set");
    EXPECT_NE(windows.find("\"Middle\":\"\xC3\xA9t\xC3\xA9\""), std::string::npos) << windows;
    EXPECT_NE(windows.find("\"TB1\":\"\xC3\x83\xC2\xA9\""), std::string::npos) << windows;

    // The same two bytes without an invalid sequence elsewhere: now the file passes as UTF-8 and
    // TB1 is printed unchanged, as one character.
    dir.Write("utf8.set", FileWith({{"TB1", "\xC3\xA9"}}));
    EXPECT_NE(show("utf8.set").find("\"TB1\":\"\xC3\xA9\""), std::string::npos);
}

// The second argument of FileWith names the last entry written, so this file stops before the
// memos and still loads. With no list of its own it gets synonyms.syn in the app folder, and with
// no Perc entry switched on the level is null, not 0, which is a level of its own.
TEST(SettingsCommandTest, EmptySynonymListAndNoLevel) {
    test::TempDir dir;
    const auto file = dir.Write("job.set", FileWith({}, "chkFooter"));
    // A folder apart from the one holding job.set, since the check at the end needs it to be empty
    // unless the command writes there.
    const auto appFolder = dir / "app";
    std::filesystem::create_directory(appFolder);
    // Here the option stands between `settings` and `show`, while the Show helper puts it last;
    // both places have to be accepted.
    const Result result =
        RunCliWith({"settings", "--app-folder", appFolder.string(), "show", file.string()});
    EXPECT_EQ(result.exit, 0) << result.err;
    EXPECT_NE(
        result.out.find("\"SynonymListPath\":" + JsonQuote((appFolder / "synonyms.syn").string())),
        std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\"ReplacementLevel\":null"), std::string::npos) << result.out;
    // The command line never records the switched list anywhere.
    EXPECT_TRUE(std::filesystem::is_empty(appFolder));
}

TEST(SettingsCommandTest, AValueThatDoesNotConvertNamesItsEntryAndLineAndPrintsNoOptions) {
    test::TempDir dir;
    const auto file = dir.Write("bad.set", FileOf({{"InputFolder", "in"},
                                                   {"OutputFolder", "out"},
                                                   {"Swap", "-1"},
                                                   {"Synonym", "0"},
                                                   {"Insert", "0"},
                                                   {"Keyword", "k"},
                                                   {"NumParag", "3"},
                                                   {"NumArt", "many"}}));
    const Result result = Show(file, dir.path());
    EXPECT_EQ(result.exit, 1);
    EXPECT_EQ(result.err, "parafold-cli settings show: settings file \"" + file.string() +
                              "\", line 8, entry NumArt: 'many' is not a valid integer value\n");
    // Half a file's options printed would pass for the whole file's.
    EXPECT_EQ(result.out, "");

    // An entry that is not there has no line to name.
    const auto cut = dir.Write("cut.set", FileWith({}, "Keyword"));
    // The file ends after Keyword, so the next entry expected is NumParag. Its text is taken as
    // empty, which is not an integer, and the message therefore quotes '' and leaves the line
    // number out.
    const Result missing = Show(cut, dir.path());
    EXPECT_EQ(missing.exit, 1);
    EXPECT_EQ(missing.err, "parafold-cli settings show: settings file \"" + cut.string() +
                               "\", entry NumParag missing (or out of its order): '' is not a "
                               "valid integer value\n");
    EXPECT_EQ(missing.out, "");
}

// Three sources can name the synonym list: the default in the app folder, the branding file, and
// the settings file. The branding file wins over the default in `settings new`, and the settings
// file wins over the branding file in `settings show`.
TEST(SettingsCommandTest, StartsFromTheSynonymListTheBrandingFileNames) {
    test::TempDir dir;
    const std::string branded = (dir / "lists" / "branded.syn").string();
    // The branding file is an encrypted container, so the fixture has to be written with the same
    // pass phrase the program reads it with. Its place and name, dbsettings.dat in the app folder,
    // are what makes the command find it.
    EncryptToContainerFile(
        FileOf({{"ApplicationName", "Example Writer"}, {"SynFileName", branded}}),
        dir / "dbsettings.dat", BrandingPassPhrase());
    // Raw bytes are kept, not the decrypted entries, so that the comparison at the end notices a
    // change anywhere in the file.
    const auto before = test::ReadBytes(dir / "dbsettings.dat");
    // A new file holds what a freshly started program shows.
    const auto fresh = dir / "fresh.set";
    ASSERT_EQ(
        RunCliWith({"settings", "new", fresh.string(), "--app-folder", dir.path().string()}).exit,
        0);
    // Read with TagReader instead of `settings show`, so the check sees the text stored in the
    // file and not a path that a load might have filled in from the branding file.
    TagReader reader = TagReader::FromFile(fresh);
    EXPECT_EQ(reader.Value("SynonymList"), branded);

    // A whole load switches to the file's own list and never writes the branding file.
    const auto good = dir.Write("good.set", FileWith({{"InputFolder", "in"},
                                                      {"OutputFolder", "out"},
                                                      {"SynonymList", "/elsewhere/x.syn"}}));
    const Result whole = Show(good, dir.path());
    EXPECT_NE(whole.out.find("\"SynonymListPath\":\"/elsewhere/x.syn\""), std::string::npos)
        << whole.out;
    EXPECT_EQ(test::ReadBytes(dir / "dbsettings.dat"), before);
}

// `settings new` in a folder of its own, with the flags given; the file it wrote, loaded as the
// window loads one, as JSON.
class NewSettingsTest : public ::testing::Test {
protected:
    // The folder "out" is deliberately not among these: the cases below pass it to `--output`, and
    // the command has to accept an output folder that does not exist yet.
    NewSettingsTest() {
        std::filesystem::create_directories(dir / "app");
        std::filesystem::create_directories(dir / "in");
    }

    // Returns the options after a full round trip: the command writes job.set, LoadSettingsFile
    // reads it into a new target, and that target is turned into JSON. A flag that is parsed but
    // not stored, or stored in a form the loader does not take, shows up as a difference. The
    // checks are EXPECT because the function returns a value.
    Json Written(const std::vector<std::string>& flags) {
        // Without `--force` the command refuses a file that exists, so a second call in one test
        // would fail on the file left by the first. Removing a file that is not there is no error,
        // which covers the first call.
        std::filesystem::remove(dir / "job.set");
        std::vector<std::string> args = {"settings", "new", (dir / "job.set").string(),
                                         "--app-folder", (dir / "app").string()};
        args.insert(args.end(), flags.begin(), flags.end());
        const Result result = RunCliWith(args);
        EXPECT_EQ(result.exit, 0) << result.err;
        EXPECT_EQ(result.err, "");
        CliSettingsTarget target(dir / "app", "");
        EXPECT_TRUE(LoadSettingsFile(dir / "job.set", target));
        return JobSettingsJson(target.Settings(), target.DocumentEncoding());
    }

    std::string In(const std::string& name) const { return (dir / name).string(); }

    // Members are built before the constructor's body runs, so the folders above can be made
    // inside it. Googletest creates a new fixture object for each test, so no job.set carries over
    // from one test to another.
    test::TempDir dir;
};

// Each case starts from the options of a file made without flags and lists what its flags change.
// The two are compared whole, so a flag that also touches an unlisted option fails just as one
// that has no effect.
TEST_F(NewSettingsTest, EachFlagSetsItsOptionsInAFileTheWindowLoads) {
    // The files mix LF, CR and CRLF to pin down how text is taken in: line ends inside become CRLF
    // and the one at the end is dropped. "block\rtwo\r\n" is thus stored as "block\r\ntwo", and
    // "M\r\n" as "M".
    dir.Write("header.txt", "Sponsored\nby us\n");  // line ends as any editor writes them
    dir.Write("middle.txt", "M\r\n");
    dir.Write("footer.txt", "");
    dir.Write("one.txt", "block one");
    dir.Write("two.txt", "block\rtwo\r\n");
    // The baseline is taken from the program itself, so the table need not repeat the defaults.
    // The three checks below fix those the cases lean on, such as Swap being off before `--swap`
    // turns it on.
    const Json fresh = Written({});
    EXPECT_EQ(fresh["SynonymListPath"], (dir / "app" / "synonyms.syn").string());
    EXPECT_EQ(fresh["ReplacementLevel"], 1);
    EXPECT_EQ(fresh["Swap"], false);

    const std::string list = In("my.syn");
    // `--swap 40:3` means NumArt 40 and NumParag 3. The case 1:1000000 lists no NumArt because
    // that is already 1 in the baseline, and the header read from the empty footer.txt lists no
    // Header for the same reason. Repeated `--text-block` flags fill TB1, TB2 and so on in the
    // order given.
    const struct {
        std::vector<std::string> flags;
        Json changes;  // of the options of a fresh program
    } cases[] = {
        {{"--input", In("in")}, {{"InputFolder", In("in")}}},
        {{"--output", In("out")}, {{"OutputFolder", In("out")}}},
        // Relative paths are kept as the working folder makes them: the window starts anywhere.
        {{"--output", "rel/../out"},
         {{"OutputFolder", (std::filesystem::current_path() / "out").string()}}},
        {{"--swap", "40:3"}, {{"Swap", true}, {"NumArt", 40}, {"NumParag", 3}}},
        {{"--swap", "1:1000000", "--keyword", "dogs"},
         {{"Swap", true}, {"NumParag", 1000000}, {"Keyword", "dogs"}}},
        // A list named is a list used, whatever a fresh program would take its synonyms from.
        {{"--synonyms", list},
         {{"Synonym", true}, {"SynonymListPath", list}, {"SynonymSource", "list"}}},
        {{"--synonym-source", "dictionary"}, {{"Synonym", true}, {"SynonymSource", "dictionary"}}},
        {{"--synonym-source", "both", "--level", "0"},
         {{"Synonym", true}, {"SynonymSource", "both"}, {"ReplacementLevel", 0}}},
        {{"--synonyms", list, "--level", "5", "--copies", "7", "--keep-case"},
         {{"Synonym", true},
          {"SynonymListPath", list},
          {"ReplacementLevel", 5},
          {"Copies", 7},
          {"KeepCase", true},
          {"SynonymSource", "list"}}},
        {{"--insert-header", In("header.txt")},
         {{"Insert", true}, {"InsertHeader", true}, {"Header", "Sponsored\r\nby us"}}},
        {{"--insert-header", In("footer.txt"), "--header-below-title"},
         {{"Insert", true}, {"InsertHeader", true}, {"PlaceHeader", true}}},
        {{"--insert-middle", In("middle.txt")},
         {{"Insert", true}, {"InsertMiddle", true}, {"Middle", "M"}}},
        {{"--insert-footer", In("footer.txt")}, {{"Insert", true}, {"InsertFooter", true}}},
        {{"--text-block", In("one.txt"), "--text-block", In("two.txt")},
         {{"Insert", true}, {"TB1", "block one"}, {"TB2", "block\r\ntwo"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags.front() + " " + c.flags.back());
        Json expected = fresh;
        for (const auto& [key, value] : c.changes.items()) {
            // Assigning through [] would quietly add a key that does not exist, so a misspelt name
            // in the table is caught here and reported as such.
            ASSERT_TRUE(expected.contains(key)) << key;
            expected[key] = value;
        }
        EXPECT_EQ(Written(c.flags), expected);
    }
}

// The old content "mine" serves as the marker: it has to outlive each refusal and goes away only
// after the accepted call with `--force`.
TEST_F(NewSettingsTest, AFileIsReplacedOnlyWhenAskedAndValuesItCannotHoldAreRefused) {
    const auto file = dir.Write("job.set", "mine\r\n");
    const auto create = [&](std::vector<std::string> flags) {
        std::vector<std::string> args = {"settings", "new", file.string(), "--app-folder",
                                         (dir / "app").string()};
        args.insert(args.end(), flags.begin(), flags.end());
        return RunCliWith(args);
    };
    const Result kept = create({"--swap", "2:2"});
    EXPECT_EQ(kept.exit, 2);
    EXPECT_NE(kept.err.find("already exists (--force replaces it)"), std::string::npos);
    EXPECT_EQ(test::ReadBytes(file), "mine\r\n");

    // `--force` is given here, so the refusal can come only from the keyword. The old file must
    // still be intact afterwards, which means the values are checked before the file is replaced.
    for (const std::string& bad : {std::string("a<%%b"), std::string("two\nlines")}) {
        const Result refused = create({"--force", "--swap", "2:2", "--keyword", bad});
        EXPECT_EQ(refused.exit, 2) << bad;
        EXPECT_NE(refused.err.find("The value of Keyword cannot be stored"), std::string::npos)
            << refused.err;
        EXPECT_EQ(test::ReadBytes(file), "mine\r\n") << bad;
    }

    // The same flags as in the first call, now with permission to replace. A set switch is stored
    // as "-1", the form the loader reads as true.
    EXPECT_EQ(create({"--force", "--swap", "2:2"}).exit, 0);
    TagReader reader = TagReader::FromFile(file);
    EXPECT_EQ(reader.Value("Swap"), "-1");
}

// A FILE that does not exist counts as wrong usage and gives 2, while a folder given as FILE is
// found but cannot be read and gives 1. `--keep-case` is refused because nothing else on that
// command line turns synonyms on.
TEST(SettingsCommandTest, BadUsageAndMissingFiles) {
    test::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int exit;
        // A piece of the error text, not the whole, so the wording around it may change without
        // breaking the table.
        std::string errHas;
    };
    const Case cases[] = {
        {{"settings", "show", (dir / "none.set").string()}, 2, "none.set"},
        {{"settings"}, 2, "Usage"},
        {{"settings", "list", "x"}, 2, "unknown subcommand"},
        {{"settings", "show"}, 2, "Usage"},
        {{"settings", "show", "a.set", "b.set"}, 2, "Usage"},
        {{"settings", "show", "a.set", "--verbose"}, 2, "--verbose"},
        {{"settings", "show", dir.path().string()}, 1, dir.path().filename().string()},
        {{"settings", "new"}, 2, "FILE is required"},
        {{"settings", "new", "x.set", "--keep-case"}, 2, "--keep-case: applies to synonym"},
    };
    for (const auto& c : cases) {
        const Result result = RunCliWith(c.args);
        EXPECT_EQ(result.exit, c.exit) << c.args.back();
        EXPECT_NE(result.err.find(c.errHas), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "") << c.args.back();
    }
}

TEST(CliSettingsTargetTest, ScansAnExistingInputFolderAndRecordsSwitches) {
    test::TempDir dir;
    const auto folder = dir / "articles";
    std::filesystem::create_directory(folder);
    std::vector<std::string> scanned;
    std::vector<std::string> stored;
    // The first callback stands in for the folder scan and appends one row; the second receives
    // the list path when a load switches lists. Both record their arguments, so the checks below
    // see how often they were called as well as with what.
    CliSettingsTarget target(
        dir.path(), "",
        [&](const std::string& f, std::vector<SourceArticle>& rows) {
            scanned.push_back(f);
            rows.push_back(SourceArticle{"a.txt", "Title", f + "/a.txt", true});
        },
        [&](const std::string& path) { stored.push_back(path); });
    // A row from before the load. The scan callback only appends, so finding a single row
    // afterwards proves that the load dropped this one.
    target.Articles().push_back(SourceArticle{"old.txt", "", "/old.txt", false});
    ASSERT_TRUE(LoadSettingsFile(dir.Write("s.set", FileWith({{"InputFolder", folder.string()},
                                                              {"SynonymList", "x.syn"},
                                                              {"Perc2", "-1"}},
                                                             "chkFooter")),
                                 target));
    EXPECT_EQ(scanned, std::vector<std::string>{folder.string()});
    ASSERT_EQ(target.Articles().size(), 1u);
    EXPECT_EQ(target.Articles()[0].FileName, "a.txt");
    EXPECT_EQ(stored, std::vector<std::string>{"x.syn"});
    EXPECT_EQ(target.SynonymListText(), "x.syn");
    EXPECT_EQ(target.Settings().SynonymListPath, "x.syn");
    EXPECT_EQ(target.Settings().ReplacementLevel, std::optional<int>(2));

    // Saving reads the controls back: the typed synonym list text, not the path in use.
    target.SetText(SettingsText::SynonymList, "typed.syn");
    SaveSettingsFile(dir / "back.set", target);
    TagReader reader = TagReader::FromFile(dir / "back.set");
    // These eight entries stand before SynonymList in a settings file and are read in that order,
    // as a load would meet them.
    for (const char* tag : {"InputFolder", "OutputFolder", "Swap", "Synonym", "Insert", "Keyword",
                            "NumParag", "NumArt"}) {
        reader.Value(tag);
    }
    EXPECT_EQ(reader.Value("SynonymList"), "typed.syn");
}

}  // namespace
}  // namespace pf::cli
