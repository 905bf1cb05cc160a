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
    return RunCliWith({"settings", "show", file.string(), "--app-folder", appFolder.string()});
}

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
    EXPECT_EQ(
        result.out,
        "{\"InputFolder\":\"C:\\\\in\",\"OutputFolder\":\"out\\\"q\",\"Swap\":true,"
        "\"Synonym\":false,\"Insert\":true,\"Keyword\":\"kw\",\"NumParag\":1,"
        "\"NumArt\":1000000,\"SynonymListPath\":\"/lists/my.syn\",\"ReplacementLevel\":4,"
        "\"Copies\":12,\"KeepCase\":false,\"InsertHeader\":true,\"PlaceHeader\":false,"
        "\"InsertMiddle\":true,"
        "\"InsertFooter\":false,\"Header\":\"a\\r\\nb\",\"Middle\":\"\xC3\xA9t\xC3\xA9\","
        "\"Footer\":\"\",\"TB1\":\"t1\",\"TB2\":\"\",\"TB3\":\"\",\"TB4\":\"\",\"TB5\":\"t5\"}\n");
}

TEST(SettingsCommandTest, MemosShowInTheEncodingOfTheirWholeFile) {
    test::TempDir dir;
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

    dir.Write("utf8.set", FileWith({{"TB1", "\xC3\xA9"}}));
    EXPECT_NE(show("utf8.set").find("\"TB1\":\"\xC3\xA9\""), std::string::npos);
}

TEST(SettingsCommandTest, EmptySynonymListAndNoLevel) {
    test::TempDir dir;
    const auto file = dir.Write("job.set", FileWith({}, "chkFooter"));
    const auto appFolder = dir / "app";
    std::filesystem::create_directory(appFolder);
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

TEST(SettingsCommandTest, ValueThatDoesNotConvertPrintsTheStateReachedAndFails) {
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
    EXPECT_EQ(result.err, "'many' is not a valid integer value\n");
    EXPECT_EQ(
        result.out,
        "{\"InputFolder\":\"in\",\"OutputFolder\":\"out\",\"Swap\":true,\"Synonym\":false,"
        "\"Insert\":false,\"Keyword\":\"k\",\"NumParag\":3,\"NumArt\":1,\"SynonymListPath\":" +
            JsonQuote((dir / "synonyms.syn").string()) +
            ",\"ReplacementLevel\":1,\"Copies\":1,\"KeepCase\":false,\"InsertHeader\":false,"
            "\"PlaceHeader\":false,\"InsertMiddle\":false,\"InsertFooter\":false,"
            "\"Header\":\"\",\"Middle\":\"\",\"Footer\":\"\",\"TB1\":\"\",\"TB2\":\"\","
            "\"TB3\":\"\",\"TB4\":\"\",\"TB5\":\"\"}\n");
}

TEST(SettingsCommandTest, StartsFromTheSynonymListTheBrandingFileNames) {
    test::TempDir dir;
    const std::string branded = (dir / "lists" / "branded.syn").string();
    EncryptToContainerFile(
        FileOf({{"ApplicationName", "Example Writer"}, {"SynFileName", branded}}),
        dir / "dbsettings.dat", BrandingPassPhrase());
    // The load stops before the synonym list entry, so the starting list is what shows.
    const auto file = dir.Write("bad.set", FileOf({{"InputFolder", "in"}, {"Swap", "perhaps"}}));
    const Result result = Show(file, dir.path());
    EXPECT_EQ(result.exit, 1);
    EXPECT_EQ(result.err, "'perhaps' is not a valid boolean value\n");
    EXPECT_NE(result.out.find("\"SynonymListPath\":" + JsonQuote(branded)), std::string::npos)
        << result.out;
    const auto before = test::ReadBytes(dir / "dbsettings.dat");

    // A whole load switches to the file's own list and never writes the branding file.
    const auto good = dir.Write("good.set", FileWith({{"InputFolder", "in"},
                                                      {"OutputFolder", "out"},
                                                      {"SynonymList", "/elsewhere/x.syn"}},
                                                     "SynonymList"));
    const Result whole = Show(good, dir.path());
    EXPECT_NE(whole.out.find("\"SynonymListPath\":\"/elsewhere/x.syn\""), std::string::npos)
        << whole.out;
    EXPECT_EQ(test::ReadBytes(dir / "dbsettings.dat"), before);
}

TEST(SettingsCommandTest, BadUsageAndMissingFiles) {
    test::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int exit;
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
    CliSettingsTarget target(
        dir.path(), "",
        [&](const std::string& f, std::vector<SourceArticle>& rows) {
            scanned.push_back(f);
            rows.push_back(SourceArticle{"a.txt", "Title", f + "/a.txt", true});
        },
        [&](const std::string& path) { stored.push_back(path); });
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
    for (const char* tag : {"InputFolder", "OutputFolder", "Swap", "Synonym", "Insert", "Keyword",
                            "NumParag", "NumArt"}) {
        reader.Value(tag);
    }
    EXPECT_EQ(reader.Value("SynonymList"), "typed.syn");
}

}  // namespace
}  // namespace pf::cli
