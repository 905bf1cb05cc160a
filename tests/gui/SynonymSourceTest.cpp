// "Synonyms from:" on the replacement level page: where a fresh window starts with and without
// WordNet, the choice reaching a run's settings, and the settings files saving and setting it.

#include <QComboBox>
#include <QLabel>

#include <sstream>

#include "cli/Cli.h"
#include "common/TextFile.h"
#include "engine/JobSettings.h"
#include "helpers/WindowFixture.h"
#include "lexicon/WordNetFiles.h"

namespace pf {
namespace {

using test::ReadBytes;
using test::TempDir;

class SynonymSourceChoice : public test::WindowFixture {
protected:
    void SetUp() override {}  // each test builds the window for its machine

    void CreateWindowWithWordNet(bool installed) {
        window.reset();
        MainWindowOptions options = MakeWindowOptions(appFolder.path(), fakes);
        options.wordNetInstalled = installed;
        window = std::make_unique<MainWindow>(options);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    QComboBox* Combo() const { return Find<QComboBox>("cmbSynonymSource"); }
    QLabel* Hint() const { return Find<QLabel>("lblSynonymSourceHint"); }

    // Picks an item with the keyboard, as a user does; a disabled combo takes no keys.
    void Choose(int index) const {
        QComboBox* combo = Combo();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i) {
            QTest::keyClick(combo, Qt::Key_Down);
        }
    }

    void Load(const std::filesystem::path& file) {
        fakes.dialogs->openAnswers.push_back(file.string());
        Click("btnLoad");
        test::WaitUntilIdle(*window);
    }

    TempDir data;
};

TEST_F(SynonymSourceChoice, FreshWindowStartsOnTheDictionaryOnlyWhereWordNetIsInstalled) {
    const struct {
        bool wordNet;
        int index;
        SynonymSource source;
        bool enabled;
    } cases[] = {
        {true, 1, SynonymSource::Dictionary, true},
        {false, 0, SynonymSource::List, false},
    };
    for (const auto& c : cases) {
        CreateWindowWithWordNet(c.wordNet);
        QComboBox* combo = Combo();
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->currentIndex(), c.index) << c.wordNet;
        EXPECT_EQ(combo->isEnabled(), c.enabled) << c.wordNet;
        EXPECT_EQ(window->CurrentJobSettings().Source, c.source) << c.wordNet;
        EXPECT_EQ(Hint()->isHidden(), c.wordNet);
        if (!c.wordNet) {
            EXPECT_EQ(Hint()->text().toStdString(), WordNetMissingMessage());
            Choose(2);  // the keys go nowhere
            EXPECT_EQ(window->CurrentJobSettings().Source, SynonymSource::List);
        }
    }
}

// "parafold-cli settings new" without flags writes what a fresh window on the same machine
// saves, byte for byte: the same list, level, counts, capitals kept, and synonyms from the
// dictionary exactly where WordNet is installed.
TEST_F(SynonymSourceChoice, AFreshWindowSavesWhatSettingsNewWrites) {
    CreateWindowWithWordNet(WordNetInstalled());
    const std::filesystem::path saved = data / "window.set";
    fakes.dialogs->saveAnswers.push_back(saved.string());
    Click("btnSave");
    ASSERT_TRUE(std::filesystem::exists(saved));

    const std::filesystem::path written = data / "cli.set";
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(cli::RunCli(
                  {"settings", "new", written.string(), "--app-folder", appFolder.path().string()},
                  out, err),
              0)
        << err.str();
    EXPECT_EQ(ReadBytes(written), ReadBytes(saved));
}

TEST_F(SynonymSourceChoice, ChoiceReachesTheRunIsSavedAndALoadedFileSetsIt) {
    CreateWindowWithWordNet(true);
    Choose(2);
    EXPECT_EQ(window->CurrentJobSettings().Source, SynonymSource::Both);

    const auto file = data.path() / "both.set";
    fakes.dialogs->saveAnswers.push_back(file.string());
    Click("btnSave");
    const std::string saved = ReadBytes(file);
    EXPECT_NE(saved.find("<%%KeepCase%%>-1<%%/KeepCase%%>\r\n"
                         "<%%SynonymSource%%>2<%%/SynonymSource%%>\r\n"),
              std::string::npos)
        << saved;

    Choose(1);
    Load(file);
    EXPECT_EQ(Combo()->currentIndex(), 2);
    EXPECT_EQ(window->CurrentJobSettings().Source, SynonymSource::Both);

    // A file written before the choice existed runs on the synonym list, as it did then.
    std::string old = saved;
    old.erase(old.find("<%%SynonymSource%%>"));
    Load(data.Write("old.set", old));
    EXPECT_EQ(Combo()->currentIndex(), 0);
    EXPECT_EQ(window->CurrentJobSettings().Source, SynonymSource::List);

    fakes.messages->Clear();
    Load(data.Write("bad.set", old + "<%%SynonymSource%%>7<%%/SynonymSource%%>\r\n"));
    EXPECT_EQ(fakes.messages->Texts(),
              std::vector<std::string>{"'7' is not a valid SynonymSource value (0, 1 or 2)"});
    EXPECT_EQ(Combo()->currentIndex(), 0);
}

TEST_F(SynonymSourceChoice, WithoutWordNetAFileThatChoseTheDictionaryCanBeTurnedBackToTheList) {
    CreateWindowWithWordNet(false);
    std::string text;
    {
        const auto file = data.path() / "list.set";
        fakes.dialogs->saveAnswers.push_back(file.string());
        Click("btnSave");
        text = ReadBytes(file);
    }
    const std::string listEntry = "<%%SynonymSource%%>0<%%/SynonymSource%%>";
    ASSERT_NE(text.find(listEntry), std::string::npos) << text;
    text.replace(text.find(listEntry), listEntry.size(),
                 "<%%SynonymSource%%>1<%%/SynonymSource%%>");
    Load(data.Write("dictionary.set", text));

    // The file's choice is kept, so saving again loses nothing; the hint says what is missing.
    EXPECT_EQ(Combo()->currentIndex(), 1);
    EXPECT_EQ(window->CurrentJobSettings().Source, SynonymSource::Dictionary);
    EXPECT_FALSE(Hint()->isHidden());
    ASSERT_TRUE(Combo()->isEnabled());

    Choose(0);
    EXPECT_EQ(window->CurrentJobSettings().Source, SynonymSource::List);
    EXPECT_FALSE(Combo()->isEnabled());
}

}  // namespace
}  // namespace pf
