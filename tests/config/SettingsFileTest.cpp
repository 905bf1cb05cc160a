#include "config/SettingsFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <fstream>
#include <map>
#include <optional>

#include "common/FileError.h"
#include "common/TextFile.h"
#include "config/TagDocument.h"
#include "support/TempDir.h"

namespace pf {
namespace {

// A target that behaves like the wizard's controls and records every call in order.
class RecordingTarget : public SettingsTarget {
public:
    std::map<SettingsText, std::string> texts;
    std::map<SettingsCheckBox, bool> boxes;
    std::array<bool, 6> levels{false, true, false, false, false, false};
    std::map<SettingsCount, int> counts{{SettingsCount::ParagraphsPerArticle, 1},
                                        {SettingsCount::ArticlesToWrite, 1},
                                        {SettingsCount::Copies, 1}};
    int synonymSource = 0;
    std::vector<std::string> calls;

    std::string Text(SettingsText which) const override {
        const auto it = texts.find(which);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetText(SettingsText which, const std::string& value) override {
        texts[which] = value;
        calls.push_back("text " + std::to_string(static_cast<int>(which)) + "=" + value);
    }
    void ScanInputFolder(const std::string& folder) override { calls.push_back("scan " + folder); }
    bool CheckBox(SettingsCheckBox which) const override {
        const auto it = boxes.find(which);
        return it != boxes.end() && it->second;
    }
    void SetCheckBox(SettingsCheckBox which, bool checked) override {
        boxes[which] = checked;
        calls.push_back("box " + std::to_string(static_cast<int>(which)) + "=" +
                        (checked ? "1" : "0"));
    }
    bool LevelRadio(int level) const override { return levels[static_cast<std::size_t>(level)]; }
    void SetLevelRadio(int level, bool checked) override {
        if (checked) {
            levels.fill(false);
        }
        levels[static_cast<std::size_t>(level)] = checked;
        calls.push_back("level " + std::to_string(level) + "=" + (checked ? "1" : "0"));
    }
    int Count(SettingsCount which) const override { return counts.at(which); }
    void SetCount(SettingsCount which, int value) override {
        counts[which] = value;
        calls.push_back("count " + std::to_string(static_cast<int>(which)) + "=" +
                        std::to_string(value));
    }
    int SynonymSourceValue() const override { return synonymSource; }
    void SetSynonymSourceValue(int value) override {
        synonymSource = value;
        calls.push_back("source " + std::to_string(value));
    }
    void SwitchSynonymList(const std::string& path) override { calls.push_back("switch " + path); }

    std::optional<int> Level() const {
        for (int i = 0; i < 6; ++i) {
            if (levels[static_cast<std::size_t>(i)])
                return i;
        }
        return std::nullopt;
    }
};

// The entries a settings file holds, in order, with every value given; tests change some.
std::vector<std::pair<std::string, std::string>> DefaultEntries() {
    return {{"InputFolder", ""},
            {"OutputFolder", "out"},
            {"Swap", "0"},
            {"Synonym", "0"},
            {"Insert", "0"},
            {"Keyword", "kw"},
            {"NumParag", "3"},
            {"NumArt", "4"},
            {"SynonymList", "list.syn"},
            {"Copies", "2"},
            {"Perc0", "0"},
            {"Perc1", "-1"},
            {"Perc2", "0"},
            {"Perc3", "0"},
            {"Perc4", "0"},
            {"Perc5", "0"},
            {"InsertHeader", "0"},
            {"PlaceHeader", "0"},
            {"chkMiddle", "0"},
            {"chkFooter", "0"},
            {"Header", "h"},
            {"Middle", "m"},
            {"Footer", "f"},
            {"TB1", "1"},
            {"TB2", "2"},
            {"TB3", "3"},
            {"TB4", "4"},
            {"TB5", "5"}};
}

std::string Document(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text;
    for (const auto& [tag, value] : entries) {
        text += TagEntry(tag, value) + "\r\n";
    }
    return text;
}

std::vector<std::pair<std::string, std::string>> With(std::string tag, std::string value) {
    auto entries = DefaultEntries();
    for (auto& entry : entries) {
        if (entry.first == tag)
            entry.second = value;
    }
    return entries;
}

TEST(SettingsValueTest, Booleans) {
    const std::pair<const char*, bool> valid[] = {
        {"-1", true},
        {"0", false},
        {"1", true},
        {"True", true},
        {"tRUE", true},
        {"FALSE", false},
        {"false", false},
        {"+7", true},
        {"-0", false},
        {"000", false},
        {"0.0", false},
        {"0.5", true},
        {".5", true},
        {"2.", true},
        {"1e3", true},
        {"0E-2", false},
        {"99999999999999999999999", true},
    };
    for (const auto& [text, expected] : valid) {
        EXPECT_EQ(ParseSettingsBoolean(text), expected) << text;
    }
    for (const char* text :
         {"", "yes", " 1", "1 ", "-", "+", ".", "1.2.3", "1e", "e3", "tru", "0x1", "True\r\n"}) {
        try {
            ParseSettingsBoolean(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const SettingsValueError& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("'") + text + "' is not a valid boolean value");
        }
    }
}

TEST(SettingsValueTest, IntegersAreClamped) {
    const std::pair<const char*, int> valid[] = {
        {"5", 5},
        {"+5", 5},
        {"007", 7},
        {"0", 1},
        {"-3", 1},
        {"1000000", 1000000},
        {"1000001", 1000000},
        {"5000000", 1000000},
        {"2147483648", 1000000},
        {"99999999999999999999999999", 1000000},
        {"-99999999999999999999999999", 1},
    };
    for (const auto& [text, expected] : valid) {
        EXPECT_EQ(ParseSettingsInteger(text), expected) << text;
    }
    for (const char* text : {"", "abc", "1.5", "1e3", " 4", "4 ", "--1", "true", "+"}) {
        try {
            ParseSettingsInteger(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const SettingsValueError& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("'") + text + "' is not a valid integer value");
        }
    }
}

TEST(SettingsFileTest, SavedFileHoldsTheEntriesInOrderWithTheirEncodings) {
    test::TempDir dir;
    RecordingTarget target;
    target.texts[SettingsText::InputFolder] = "in";
    target.texts[SettingsText::SynonymList] = "typed.syn";
    target.texts[SettingsText::Header] = "line1\r\nline2\r\n";
    target.texts[SettingsText::TextBlock3] = "block\r\n\r\n";
    target.boxes[SettingsCheckBox::Insert] = true;
    target.boxes[SettingsCheckBox::InsertFooter] = true;
    target.levels = {false, false, false, true, false, false};
    target.counts[SettingsCount::ArticlesToWrite] = 250;
    target.synonymSource = 2;
    target.texts[SettingsText::LanguageModel] = "org/model";
    const auto path = dir / "job.set";
    SaveSettingsFile(path, target);
    EXPECT_EQ(test::ReadBytes(path),
              "<%%InputFolder%%>in<%%/InputFolder%%>\r\n"
              "<%%OutputFolder%%><%%/OutputFolder%%>\r\n"
              "<%%Swap%%>0<%%/Swap%%>\r\n"
              "<%%Synonym%%>0<%%/Synonym%%>\r\n"
              "<%%Insert%%>-1<%%/Insert%%>\r\n"
              "<%%Keyword%%><%%/Keyword%%>\r\n"
              "<%%NumParag%%>1<%%/NumParag%%>\r\n"
              "<%%NumArt%%>250<%%/NumArt%%>\r\n"
              "<%%SynonymList%%>typed.syn<%%/SynonymList%%>\r\n"
              "<%%Copies%%>1<%%/Copies%%>\r\n"
              "<%%Perc0%%>0<%%/Perc0%%>\r\n"
              "<%%Perc1%%>0<%%/Perc1%%>\r\n"
              "<%%Perc2%%>0<%%/Perc2%%>\r\n"
              "<%%Perc3%%>-1<%%/Perc3%%>\r\n"
              "<%%Perc4%%>0<%%/Perc4%%>\r\n"
              "<%%Perc5%%>0<%%/Perc5%%>\r\n"
              "<%%InsertHeader%%>0<%%/InsertHeader%%>\r\n"
              "<%%PlaceHeader%%>0<%%/PlaceHeader%%>\r\n"
              "<%%chkMiddle%%>0<%%/chkMiddle%%>\r\n"
              "<%%chkFooter%%>-1<%%/chkFooter%%>\r\n"
              "<%%Header%%>line1\r\nline2<%%/Header%%>\r\n"
              "<%%Middle%%><%%/Middle%%>\r\n"
              "<%%Footer%%><%%/Footer%%>\r\n"
              "<%%TB1%%><%%/TB1%%>\r\n"
              "<%%TB2%%><%%/TB2%%>\r\n"
              "<%%TB3%%>block\r\n<%%/TB3%%>\r\n"
              "<%%TB4%%><%%/TB4%%>\r\n"
              "<%%TB5%%><%%/TB5%%>\r\n"
              "<%%KeepCase%%>0<%%/KeepCase%%>\r\n"
              "<%%SynonymSource%%>2<%%/SynonymSource%%>\r\n"
              "<%%Spintax%%>0<%%/Spintax%%>\r\n"
              "<%%LanguageModel%%>org/model<%%/LanguageModel%%>\r\n");
}

TEST(SettingsFileTest, SaveThenLoadGivesEveryOptionBack) {
    test::TempDir dir;
    RecordingTarget saved;
    const SettingsText allTexts[] = {
        SettingsText::InputFolder,  SettingsText::OutputFolder, SettingsText::Keyword,
        SettingsText::SynonymList,  SettingsText::Header,       SettingsText::Middle,
        SettingsText::Footer,       SettingsText::TextBlock1,   SettingsText::TextBlock2,
        SettingsText::TextBlock3,   SettingsText::TextBlock4,   SettingsText::TextBlock5,
        SettingsText::LanguageModel};
    int n = 0;
    for (const auto which : allTexts) {
        saved.texts[which] = "v" + std::to_string(n++) + "\xE9";  // bytes of any encoding
    }
    saved.texts[SettingsText::Middle] = "a\r\nb\r\n";
    for (const auto which :
         {SettingsCheckBox::Swap, SettingsCheckBox::Insert, SettingsCheckBox::PlaceHeader,
          SettingsCheckBox::InsertMiddle, SettingsCheckBox::KeepCase, SettingsCheckBox::Spintax}) {
        saved.boxes[which] = true;
    }
    saved.levels = {false, false, false, false, false, true};
    saved.counts = {{SettingsCount::ParagraphsPerArticle, 7},
                    {SettingsCount::ArticlesToWrite, 1000000},
                    {SettingsCount::Copies, 3}};
    saved.synonymSource = 1;
    const auto path = dir / "round.set";
    SaveSettingsFile(path, saved);

    RecordingTarget loaded;
    ASSERT_TRUE(LoadSettingsFile(path, loaded));
    for (const auto which : allTexts) {
        const std::string expected = which == SettingsText::Middle ? "a\r\nb" : saved.texts[which];
        EXPECT_EQ(loaded.Text(which), expected) << static_cast<int>(which);
    }
    for (const auto which :
         {SettingsCheckBox::Swap, SettingsCheckBox::Synonym, SettingsCheckBox::Insert,
          SettingsCheckBox::InsertHeader, SettingsCheckBox::PlaceHeader,
          SettingsCheckBox::InsertMiddle, SettingsCheckBox::InsertFooter,
          SettingsCheckBox::KeepCase, SettingsCheckBox::Spintax}) {
        EXPECT_EQ(loaded.CheckBox(which), saved.CheckBox(which)) << static_cast<int>(which);
    }
    EXPECT_EQ(loaded.Level(), std::optional<int>(5));
    EXPECT_EQ(loaded.counts, saved.counts);
    EXPECT_EQ(loaded.synonymSource, 1);
}

TEST(SettingsFileTest, EntriesAreAppliedInOrderAsTheyAreRead) {
    test::TempDir dir;
    const auto folder = dir / "articles";
    std::filesystem::create_directory(folder);
    const auto path = dir.Write("a.set", Document(With("InputFolder", folder.string())));
    RecordingTarget target;
    ASSERT_TRUE(LoadSettingsFile(path, target));
    const std::vector<std::string> expected = {"text 0=" + folder.string(),
                                               "scan " + folder.string(),
                                               "text 1=out",
                                               "box 0=0",
                                               "box 1=0",
                                               "box 2=0",
                                               "text 2=kw",
                                               "count 0=3",
                                               "count 1=4",
                                               "text 3=list.syn",
                                               "switch list.syn",
                                               "count 2=2",
                                               "level 0=0",
                                               "level 1=1",
                                               "level 2=0",
                                               "level 3=0",
                                               "level 4=0",
                                               "level 5=0",
                                               "box 3=0",
                                               "box 4=0",
                                               "box 5=0",
                                               "box 6=0",
                                               "text 4=h",
                                               "text 5=m",
                                               "text 6=f",
                                               "text 7=1",
                                               "text 8=2",
                                               "text 9=3",
                                               "text 10=4",
                                               "text 11=5",
                                               "box 7=0",
                                               "source 0",
                                               "box 8=0",
                                               "text 12="};
    EXPECT_EQ(target.calls, expected);
}

// The 28 entries of a file written before KeepCase existed, then a KeepCase entry.
std::vector<std::pair<std::string, std::string>> WithKeepCase(const std::string& value) {
    auto entries = DefaultEntries();
    entries.emplace_back("KeepCase", value);
    return entries;
}

TEST(SettingsFileTest, KeepCaseIsUntickedInAFileWrittenWithoutIt) {
    test::TempDir dir;
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        bool keepCase;
    } cases[] = {
        {"without the entry", DefaultEntries(), false},
        {"empty", WithKeepCase(""), false},
        {"-1", WithKeepCase("-1"), true},
        {"True", WithKeepCase("True"), true},
        {"0", WithKeepCase("0"), false},
    };
    for (const auto& c : cases) {
        RecordingTarget target;
        target.boxes[SettingsCheckBox::KeepCase] = !c.keepCase;  // a fresh window differs
        ASSERT_TRUE(LoadSettingsFile(dir.Write("k.set", Document(c.entries)), target)) << c.name;
        EXPECT_EQ(target.CheckBox(SettingsCheckBox::KeepCase), c.keepCase) << c.name;
    }
    RecordingTarget target;
    try {
        LoadSettingsFile(dir.Write("bad.set", Document(WithKeepCase("maybe"))), target);
        FAIL() << "a KeepCase that is no boolean was accepted";
    } catch (const SettingsValueError& error) {
        EXPECT_STREQ(error.what(), "'maybe' is not a valid boolean value");
    }
}

// A file written before SynonymSource existed (its last entry KeepCase), then a SynonymSource.
std::vector<std::pair<std::string, std::string>> WithSynonymSource(const std::string& value) {
    auto entries = WithKeepCase("-1");
    entries.emplace_back("SynonymSource", value);
    return entries;
}

TEST(SettingsFileTest, SynonymSourceIsTheListInAFileWrittenWithoutIt) {
    test::TempDir dir;
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        int source;
    } cases[] = {
        {"without the entry", WithKeepCase("-1"), 0},
        {"empty", WithSynonymSource(""), 0},
        {"0", WithSynonymSource("0"), 0},
        {"1", WithSynonymSource("1"), 1},
        {"2", WithSynonymSource("2"), 2},
    };
    for (const auto& c : cases) {
        RecordingTarget target;
        target.synonymSource = c.source == 1 ? 2 : 1;  // a fresh window differs
        ASSERT_TRUE(LoadSettingsFile(dir.Write("s.set", Document(c.entries)), target)) << c.name;
        EXPECT_EQ(target.synonymSource, c.source) << c.name;
        // The entries after it, Spintax and LanguageModel, come last.
        ASSERT_GE(target.calls.size(), 3u);
        EXPECT_EQ(target.calls[target.calls.size() - 3], "source " + std::to_string(c.source))
            << c.name;
    }
}

TEST(SettingsFileTest, SynonymSourceOtherThanZeroOneOrTwoStopsTheLoad) {
    test::TempDir dir;
    for (const char* value : {"3", "-1", "+1", "01", "1.0", " 1", "dictionary", "True"}) {
        RecordingTarget target;
        target.synonymSource = 1;
        try {
            LoadSettingsFile(dir.Write("bad.set", Document(WithSynonymSource(value))), target);
            ADD_FAILURE() << "accepted '" << value << "'";
        } catch (const SettingsValueError& error) {
            EXPECT_EQ(
                std::string(error.what()),
                std::string("'") + value + "' is not a valid SynonymSource value (0, 1 or 2)");
        }
        EXPECT_EQ(target.synonymSource, 1) << value;
        EXPECT_EQ(target.calls.back(), "box 7=1") << value;  // KeepCase, the entry before it
    }
}

TEST(SettingsFileTest, AFileWithoutSynonymSourceSavedAgainOnlyGainsTheEntry) {
    test::TempDir dir;
    const std::string before = Document(WithKeepCase("-1"));
    RecordingTarget target;
    ASSERT_TRUE(LoadSettingsFile(dir.Write("old.set", before), target));
    SaveSettingsFile(dir / "again.set", target);
    EXPECT_EQ(test::ReadBytes(dir / "again.set"),
              before +
                  "<%%SynonymSource%%>0<%%/SynonymSource%%>\r\n"
                  "<%%Spintax%%>0<%%/Spintax%%>\r\n"
                  "<%%LanguageModel%%><%%/LanguageModel%%>\r\n");
}

// A file written before Spintax existed (its last entry SynonymSource), then a Spintax.
std::vector<std::pair<std::string, std::string>> WithSpintax(const std::string& value) {
    auto entries = WithSynonymSource("1");
    entries.emplace_back("Spintax", value);
    return entries;
}

TEST(SettingsFileTest, SpintaxIsOffInAFileWrittenWithoutIt) {
    test::TempDir dir;
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        bool spintax;
    } cases[] = {
        {"without the entry", WithSynonymSource("1"), false},
        {"empty", WithSpintax(""), false},
        {"-1", WithSpintax("-1"), true},
        {"0", WithSpintax("0"), false},
    };
    for (const auto& c : cases) {
        RecordingTarget target;
        target.boxes[SettingsCheckBox::Spintax] = !c.spintax;
        ASSERT_TRUE(LoadSettingsFile(dir.Write("x.set", Document(c.entries)), target)) << c.name;
        EXPECT_EQ(target.CheckBox(SettingsCheckBox::Spintax), c.spintax) << c.name;
        EXPECT_EQ(target.synonymSource, 1) << c.name;
    }
    RecordingTarget target;
    EXPECT_THROW(LoadSettingsFile(dir.Write("bad.set", Document(WithSpintax("maybe"))), target),
                 SettingsValueError);
}

// A file written before LanguageModel existed (its last entry Spintax), then a LanguageModel.
std::vector<std::pair<std::string, std::string>> WithLanguageModel(const std::string& value) {
    auto entries = WithSpintax("-1");
    entries.emplace_back("LanguageModel", value);
    return entries;
}

TEST(SettingsFileTest, LanguageModelIsNoneInAFileWrittenWithoutItAndKeptAsWritten) {
    test::TempDir dir;
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        std::string model;
    } cases[] = {
        {"without the entry", WithSpintax("-1"), ""},
        {"empty", WithLanguageModel(""), ""},
        {"a hub name", WithLanguageModel("google-bert/bert-base-uncased"),
         "google-bert/bert-base-uncased"},
        {"a folder", WithLanguageModel("/models/my bert"), "/models/my bert"},
    };
    for (const auto& c : cases) {
        RecordingTarget target;
        target.texts[SettingsText::LanguageModel] = "org/chosen-before";
        ASSERT_TRUE(LoadSettingsFile(dir.Write("m.set", Document(c.entries)), target)) << c.name;
        EXPECT_EQ(target.Text(SettingsText::LanguageModel), c.model) << c.name;
        EXPECT_TRUE(target.CheckBox(SettingsCheckBox::Spintax)) << c.name;
    }
}

TEST(SettingsFileTest, MissingFolderIsNotScannedAndEmptySynonymListStillSwitches) {
    test::TempDir dir;
    auto entries = With("InputFolder", (dir / "absent").string());
    for (auto& entry : entries) {
        if (entry.first == "SynonymList")
            entry.second = "";
    }
    RecordingTarget target;
    ASSERT_TRUE(LoadSettingsFile(dir.Write("a.set", Document(entries)), target));
    for (const auto& call : target.calls) {
        EXPECT_NE(call.rfind("scan", 0), 0u) << call;
    }
    EXPECT_NE(std::find(target.calls.begin(), target.calls.end(), "switch "), target.calls.end());
    EXPECT_EQ(target.Text(SettingsText::InputFolder), (dir / "absent").string());
}

TEST(SettingsFileTest, LevelBoxesLastTrueWinsAndAllFalseLeavesNone) {
    test::TempDir dir;
    struct Case {
        std::array<const char*, 6> values;
        std::optional<int> level;
    };
    const Case cases[] = {
        {{"0", "0", "0", "0", "0", "0"}, std::nullopt},
        {{"-1", "0", "True", "0", "0", "0"}, 2},
        {{"1", "1", "1", "1", "1", "1"}, 5},
        {{"0", "0", "0", "-1", "0", "0"}, 3},
    };
    for (const auto& c : cases) {
        auto entries = DefaultEntries();
        for (int i = 0; i < 6; ++i) {
            for (auto& entry : entries) {
                if (entry.first == "Perc" + std::to_string(i))
                    entry.second = c.values[static_cast<std::size_t>(i)];
            }
        }
        RecordingTarget target;
        LoadSettingsFile(dir.Write("levels.set", Document(entries)), target);
        EXPECT_EQ(target.Level(), c.level) << c.values[0] << c.values[1] << c.values[2];
    }
}

TEST(SettingsFileTest, BadValueStopsTheLoadAtThatEntry) {
    test::TempDir dir;
    struct Case {
        std::string file;
        std::string message;
        std::string lastCall;  // the last thing applied before the error
        std::string entry;     // the entry the error names
        std::size_t line;      // and its line, 0 where the load did not find it
    };
    auto withoutArticleCount = DefaultEntries();
    withoutArticleCount.erase(withoutArticleCount.begin() + 7);
    auto reordered = DefaultEntries();
    std::swap(reordered[2], reordered[3]);  // Synonym before Swap
    auto twoLineKeyword = With("Keyword", "a\r\nb");
    twoLineKeyword[7].second = "x";  // NumArt
    const Case cases[] = {
        {Document(With("Swap", "yes")), "'yes' is not a valid boolean value", "text 1=out", "Swap",
         3},
        {Document(With("Copies", "two")), "'two' is not a valid integer value", "switch list.syn",
         "Copies", 10},
        {Document(withoutArticleCount), "'' is not a valid integer value", "count 0=3", "NumArt",
         0},
        // Swap is found on line 4, after Synonym: Synonym is then looked for after it.
        {Document(reordered), "'' is not a valid boolean value", "box 0=0", "Synonym", 0},
        {Document(With("chkFooter", "")), "'' is not a valid boolean value", "box 5=0", "chkFooter",
         20},
        // A value of several lines before the entry moves it down by as many.
        {Document(twoLineKeyword), "'x' is not a valid integer value", "count 0=3", "NumArt", 9},
    };
    for (const auto& c : cases) {
        RecordingTarget target;
        target.texts[SettingsText::Header] = "old header";
        try {
            LoadSettingsFile(dir.Write("bad.set", c.file), target);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const SettingsValueError& error) {
            EXPECT_EQ(error.what(), c.message);
            EXPECT_EQ(error.Entry(), c.entry) << c.message;
            EXPECT_EQ(error.Line(), c.line) << c.message;
        }
        ASSERT_FALSE(target.calls.empty());
        EXPECT_EQ(target.calls.back(), c.lastCall) << c.message;
        EXPECT_EQ(target.Text(SettingsText::Header), "old header");
    }
}

TEST(SettingsFileTest, CountsAreClampedWhenLoaded) {
    test::TempDir dir;
    auto entries = With("NumArt", "5000000");
    entries[6].second = "0";                      // NumParag
    entries[9].second = "-99999999999999999999";  // Copies
    RecordingTarget target;
    LoadSettingsFile(dir.Write("c.set", Document(entries)), target);
    EXPECT_EQ(target.counts.at(SettingsCount::ParagraphsPerArticle), 1);
    EXPECT_EQ(target.counts.at(SettingsCount::ArticlesToWrite), 1000000);
    EXPECT_EQ(target.counts.at(SettingsCount::Copies), 1);
}

TEST(SettingsFileTest, DamagedFilesNeverCrash) {
    test::TempDir dir;
    const std::string damaged[] = {
        std::string("<%%InputFolder%%>a\0b<%%/InputFolder%%>", 38),
        std::string(3'000'000, 'x'),
        "\xFF\xFE<%%Swap%%>-1",
        "<%%InputFolder%%><%%InputFolder%%><%%/InputFolder%%>",
        "",
    };
    for (const auto& bytes : damaged) {
        RecordingTarget target;
        try {
            LoadSettingsFile(dir.Write("damaged.set", bytes), target);
            ADD_FAILURE() << "a damaged file loaded without an error";
        } catch (const SettingsValueError& error) {
            EXPECT_NE(std::string(error.what()).find("is not a valid boolean value"),
                      std::string::npos);
        }
    }
}

TEST(SettingsFileTest, MissingFileDoesNothingAndUnreadableOneThrowsFileError) {
    test::TempDir dir;
    RecordingTarget target;
    EXPECT_FALSE(LoadSettingsFile(dir / "none.set", target));
    EXPECT_TRUE(target.calls.empty());
    std::filesystem::create_directory(dir / "folder.set");
    EXPECT_THROW(LoadSettingsFile(dir / "folder.set", target), FileError);
}

TEST(SettingsFileTest, FailedSaveNamesTheFileAndKeepsWhatWasThere) {
    test::TempDir dir;
    RecordingTarget target;
    // A folder cannot be replaced by the file (whoever runs the test), and its contents stay.
    const auto kept = dir.Write("busy.set/inside.txt", "old contents");
    const std::filesystem::path targets[] = {dir / "busy.set", dir / "no-folder" / "new.set"};
    for (const auto& path : targets) {
        try {
            SaveSettingsFile(path, target);
            ADD_FAILURE() << "saved to " << path;
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find(path.filename().string()), std::string::npos)
                << error.what();
        }
    }
    EXPECT_EQ(test::ReadBytes(kept), "old contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file left behind
}

TEST(SettingsFileTest, FifosDevicesAndHugeFilesAreRefusedBeforeAnythingIsApplied) {
    // Opening a FIFO with no writer would block for good, and /dev/zero never ends; the test
    // program has a CTest time-out in case either is ever opened again.
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.set").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.set");
    const auto huge = dir / "huge.set";
    { std::ofstream(huge, std::ios::binary) << Document(DefaultEntries()); }
    std::filesystem::resize_file(huge, kMaxDocumentFileSize + 1);  // sparse: takes no room

    const struct {
        std::filesystem::path path;
        const char* reason;
    } cases[] = {
        {dir / "fifo.set", "is not a regular file"},
        {dir / "zero.set", "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {huge, "larger than 64 MiB"},
    };
    for (const auto& c : cases) {
        RecordingTarget target;
        try {
            LoadSettingsFile(c.path, target);
            ADD_FAILURE() << "loaded " << c.path;
        } catch (const FileError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.path.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        EXPECT_TRUE(target.calls.empty()) << c.path;
    }
}

TEST(SettingsFileTest, AValueThatWouldCutOrAddEntriesIsRefusedAndTheFileKept) {
    const struct {
        SettingsText which;
        std::string value;
        const char* tag;
        const char* reason;
    } cases[] = {
        {SettingsText::InputFolder, "/home/a\nb", "InputFolder", "single line"},
        {SettingsText::OutputFolder, "out\r", "OutputFolder", "single line"},
        {SettingsText::Keyword, std::string("dog\0s", 5), "Keyword", "NUL"},
        {SettingsText::Keyword, "dog<%%/Keyword%%><%%NumParag%%>9", "Keyword", "<%%"},
        {SettingsText::SynonymList, "list<%%Swap%%>-1", "SynonymList", "<%%"},
        {SettingsText::Header, std::string("line one\r\n\0rest", 16), "Header", "NUL"},
        {SettingsText::TextBlock5, "text<%%/TB5%%>", "TB5", "<%%"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string before = Document(DefaultEntries());
        const auto file = dir.Write("job.set", before);
        RecordingTarget target;
        target.texts[c.which] = c.value;
        try {
            SaveSettingsFile(file, target);
            ADD_FAILURE() << "saved " << c.tag;
        } catch (const TagValueError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.tag), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        EXPECT_EQ(test::ReadBytes(file), before) << c.tag;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST(SettingsFileTest, MemosKeepTheirLineBreaksAsCrLf) {
    test::TempDir dir;
    RecordingTarget saved;
    saved.texts[SettingsText::Header] = "one\ntwo\rthree\r\nfour\n";
    saved.texts[SettingsText::TextBlock1] = "\n\nend";
    SaveSettingsFile(dir / "job.set", saved);
    const std::string bytes = test::ReadBytes(dir / "job.set");
    EXPECT_NE(bytes.find("<%%Header%%>one\r\ntwo\r\nthree\r\nfour<%%/Header%%>\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("<%%TB1%%>\r\n\r\nend<%%/TB1%%>\r\n"), std::string::npos);

    RecordingTarget loaded;
    LoadSettingsFile(dir / "job.set", loaded);
    EXPECT_EQ(loaded.texts[SettingsText::Header], "one\r\ntwo\r\nthree\r\nfour");
    EXPECT_EQ(loaded.texts[SettingsText::TextBlock1], "\r\n\r\nend");
}

}  // namespace
}  // namespace pf
