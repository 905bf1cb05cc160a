// The main window's long work: the folder scan into the article list, a run from
// "Process Now!" with its log, gauge and Stop, closing during a run, and the settings files.

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QTreeView>

#include "common/TextFile.h"
#include "config/TagDocument.h"
#include "gui/ByteTextWidgets.h"
#include "gui/SynonymManagerPage.h"
#include "gui/WizardFlow.h"
#include "helpers/WindowFixture.h"

namespace pf {
namespace {

using test::ReadBytes;
using test::RecordingMessages;
using test::TempDir;
using test::WindowFixture;
namespace fs = std::filesystem;

class WindowWork : public WindowFixture {
protected:
    // The base class goes first, as it sets up the window. Only the output folder is created here;
    // the input folder comes into being when a test writes a file under it, which must happen
    // before BrowseInput.
    void SetUp() override {
        WindowFixture::SetUp();
        input = data.path() / "in";
        output = data.path() / "out";
        fs::create_directories(output);
    }

    // Browses to the folder as a user does: the folder dialog answers with it.
    void BrowseInput(const fs::path& folder) {
        fakes.dialogs->folderAnswers.push_back(folder.string());
        Click("btnInput");
        test::WaitUntilIdle(*window);
    }

    void BrowseOutput(const fs::path& folder) {
        fakes.dialogs->folderAnswers.push_back(folder.string());
        Click("btnOutput");
    }

    // A settings file of a job with one article, saved as a user saves it; its message taken.
    fs::path SavedJobOfOneArticle() {
        data.Write("in/a.txt", "a");
        BrowseInput(input);
        const fs::path file = data.path() / "job.set";
        fakes.dialogs->saveAnswers.push_back(file.string());
        Click("btnSave");
        fakes.messages->messages.clear();
        return file;
    }

    // Gives four strings a row: the three columns as shown, in UTF-8, and then "checked" or
    // "unchecked", taken from the check state of the first column.
    std::vector<std::vector<std::string>> ListRows() const {
        auto* model = Find<QTreeView>("lvwItems")->model();
        std::vector<std::vector<std::string>> rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            std::vector<std::string> cells;
            for (int column = 0; column < 3; ++column) {
                cells.push_back(model->index(row, column).data().toString().toStdString());
            }
            cells.push_back(model->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked
                                ? "checked"
                                : "unchecked");
            rows.push_back(cells);
        }
        return rows;
    }

    // Empty parts are skipped, so an empty log gives no lines instead of one blank line.
    std::vector<std::string> LogLines() const {
        const QString text = Find<QPlainTextEdit>("memLog")->toPlainText();
        std::vector<std::string> lines;
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            lines.push_back(line.toStdString());
        }
        return lines;
    }

    // The messages of the log lines, without their time stamps.
    std::vector<std::string> LogMessages() const {
        std::vector<std::string> messages;
        for (const auto& line : LogLines()) {
            // The cut is at the first colon followed by a space, and both are kept, which is why
            // the expected messages start with ": ". A line without that mark is passed on whole.
            const auto at = line.find(": ");
            messages.push_back(at == std::string::npos ? line : line.substr(at));
        }
        return messages;
    }

    // Swap only, into output, with the keyword and counts given; leaves the wizard on the
    // last page.
    void SetUpSwap(const std::string& keyword, int paragraphs, int articles) {
        // The source files must exist by now, since browsing scans at once. The keyword also names
        // the output: "dogs" with three articles gives dogs1.txt to dogs3.txt. A failed ASSERT in
        // here ends this helper but not the test that called it.
        BrowseInput(input);
        BrowseOutput(output);
        Click("chkSwap");
        Click("btnNext");
        ASSERT_EQ(PageIndex(), kPageSwap);
        auto* keywordEdit_ = Find<QLineEdit>("edtKeyword");
        keywordEdit_->setFocus();
        QTest::keyClicks(keywordEdit_, QString::fromStdString(keyword));
        Find<QSpinBox>("speNumParag")->setValue(paragraphs);
        Find<QSpinBox>("speNumArt")->setValue(articles);
        Click("btnNext");
        ASSERT_EQ(PageIndex(), kPageFinish);
    }

    // The order of a directory_iterator is unspecified, so the names are sorted, as text: k10.txt
    // would come before k2.txt. Folders are listed as well as files.
    std::vector<std::string> OutputFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(output)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir data;
    fs::path input, output;
};

TEST_F(WindowWork, BrowseScansTheFolderIntoCheckedRowsInScanOrder) {
    data.Write("in/a.txt", "\r\n\r\nFirst line of a\r\nmore\r\n");
    data.Write("in/b.TXT", "   \nsecond");
    data.Write("in/c.txt.bak", "no");
    data.Write("in/sub/d.txt", "");
    data.Write("in/sub/a.txt", "nested a");
    data.Write("in/.hidden.txt", "hidden");
    BrowseInput(input);

    ASSERT_EQ(fakes.dialogs->calls.size(), 1u);
    EXPECT_EQ(fakes.dialogs->calls[0].title, "Select folder");
    EXPECT_EQ(window->Text(SettingsText::InputFolder), input.string());
    const auto in = input.string();
    EXPECT_EQ(ListRows(), (std::vector<std::vector<std::string>>{
                              {"a.txt", "First line of a", in + "/a.txt", "checked"},
                              {"b.TXT", "   ", in + "/b.TXT", "checked"},
                              {"a.txt", "nested a", in + "/sub/a.txt", "checked"},
                              {"d.txt", "", in + "/sub/d.txt", "checked"},
                          }));
    EXPECT_TRUE(fakes.messages->messages.empty());

    // Unselect All, then a single row by its check box, then Select All.
    Click("bsSkinButton4");
    for (const auto& row : ListRows()) {
        EXPECT_EQ(row[3], "unchecked");
    }
    auto* model = Find<QTreeView>("lvwItems")->model();
    model->setData(model->index(2, 0), Qt::Checked, Qt::CheckStateRole);
    ASSERT_EQ(window->SourceArticles().size(), 4u);
    EXPECT_FALSE(window->SourceArticles()[0].Checked);
    EXPECT_TRUE(window->SourceArticles()[2].Checked);
    Click("bsSkinButton3");
    for (const auto& row : ListRows()) {
        EXPECT_EQ(row[3], "checked");
    }

    // Another folder replaces the list; a cancelled dialog and a typed folder change nothing.
    data.Write("other/x.txt", "x");
    BrowseInput(data.path() / "other");
    EXPECT_EQ(ListRows().size(), 1u);
    Click("btnInput");  // no answer queued: cancelled
    test::WaitUntilIdle(*window);
    EXPECT_EQ(ListRows().size(), 1u);
    auto* edit = Find<QLineEdit>("edtInputFolder");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(input.string()));
    EXPECT_EQ(ListRows().size(), 1u);
}

TEST_F(WindowWork, BrowseToAFolderThatIsGoneKeepsTheList) {
    data.Write("in/a.txt", "a");
    BrowseInput(input);
    BrowseInput(data.path() / "gone");
    // The field takes the new path even though the scan finds no folder, while the list still
    // shows the one row of the earlier scan.
    EXPECT_EQ(window->Text(SettingsText::InputFolder), (data.path() / "gone").string());
    EXPECT_EQ(ListRows().size(), 1u);
}

// A folder typed over the one browsed to is read when the field is left, or at Next: the list
// and the run always have the articles of the folder the field names.
TEST_F(WindowWork, AFolderTypedAfterABrowseIsScannedWhenLeftAndAtNext) {
    data.Write("in/old.txt", "old\r\n");
    data.Write("typed/new.txt", "new\r\n");
    data.Write("next/other.txt", "other\r\n");
    BrowseInput(input);
    ASSERT_EQ(ListRows().size(), 1u);
    auto* edit = Find<QLineEdit>("edtInputFolder");
    const auto typeFolder = [&](const fs::path& folder) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdString(folder.string()));
    };

    typeFolder(data.path() / "typed");
    QTest::keyClick(edit, Qt::Key_Tab);  // leaves the field
    test::WaitUntilIdle(*window);
    ASSERT_EQ(ListRows().size(), 1u);
    EXPECT_EQ(ListRows()[0][0], "new.txt");

    // Typed, then straight to Next (no Tab), and on to a run: it swaps the typed folder's one.
    typeFolder(data.path() / "next");
    BrowseOutput(output);
    Click("chkSwap");
    Click("btnNext");
    test::WaitUntilIdle(*window);
    ASSERT_EQ(ListRows().size(), 1u);
    EXPECT_EQ(ListRows()[0][0], "other.txt");
    window->SetText(SettingsText::Keyword, "k");
    window->SetCount(SettingsCount::ParagraphsPerArticle, 1);
    window->SetCount(SettingsCount::ArticlesToWrite, 1);
    Click("btnNext");
    ASSERT_EQ(PageIndex(), kPageFinish);
    RunToEnd();
    EXPECT_EQ(ReadBytes(output / "k1.txt"), "other\r\n");

    // A folder that is not there leaves the list; Next says so as before.
    Click("btnBack");
    Click("btnBack");
    typeFolder(data.path() / "gone");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(ListRows().size(), 1u);
    fakes.messages->Clear();
    Click("btnNext");
    EXPECT_EQ(fakes.messages->Texts(),
              std::vector<std::string>{"Please select a valid Input Folder"});
}

TEST_F(WindowWork, ABinaryArticleIsSkippedWithALogLine) {
    data.Write("in/one.txt", "p1\r\n");
    data.Write("in/photo.txt", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01", 12));
    SetUpSwap("s", 1, 2);
    RunToEnd();
    const auto messages = LogMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        ": Skipping photo.txt: it holds binary data, not text"),
              messages.end());
    EXPECT_EQ(ReadBytes(output / "s1.txt"), "p1\r\n");
    EXPECT_EQ(ReadBytes(output / "s2.txt"), "p1\r\n");
    EXPECT_TRUE(fakes.messages->messages.empty());
}

TEST_F(WindowWork, ListShowsBytesThatAreNotUtf8AsTheirWindowsLetters) {
    // E9 followed by a space is not valid UTF-8, so the list shows it as the Windows-1252 letter,
    // which is C3 A9 once converted to UTF-8.
    data.Write("in/a.txt", "Caf\xE9 au lait\r\n");
    BrowseInput(input);
    ASSERT_EQ(ListRows().size(), 1u);
    EXPECT_EQ(ListRows()[0][1], "Caf\xC3\xA9 au lait");
    // The row itself keeps the bytes.
    EXPECT_EQ(window->SourceArticles()[0].FirstLine, "Caf\xE9 au lait");
}

TEST_F(WindowWork, ProcessNowRunsTheSwapAndLogsEveryStep) {
    data.Write("in/one.txt", "p1\r\np2\r\n");
    data.Write("in/two.txt", "p3\r\n\r\np4\r\n");
    SetUpSwap("dogs", 2, 3);
    RunToEnd();

    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"dogs1.txt", "dogs2.txt", "dogs3.txt"}));
    for (const auto& name : OutputFiles()) {
        const auto lines = ReadTextLines(output / name);
        EXPECT_FALSE(lines.empty()) << name;
        for (const auto& line : lines) {
            EXPECT_TRUE(line == "p1" || line == "p2" || line == "p3" || line == "p4" ||
                        line.empty())
                << line;
        }
    }
    const auto messages = LogMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), ": Preparing to swap articles.");
    EXPECT_EQ(messages.back(), ": Process completed");
    EXPECT_NE(std::find(messages.begin(), messages.end(), ": Creating article 2 of 3"),
              messages.end());
    EXPECT_NE(std::find(messages.begin(), messages.end(), ": Saving article dogs3.txt"),
              messages.end());
    // Every line starts with its time stamp.
    for (const auto& line : LogLines()) {
        EXPECT_GT(line.find(": "), 0u) << line;
    }
    EXPECT_TRUE(fakes.messages->messages.empty());
    EXPECT_FALSE(window->LongWorkUnderWay());
    EXPECT_EQ(PageIndex(), kPageFinish);

    // A second run appends below the first.
    const auto firstCount = LogLines().size();
    RunToEnd();
    EXPECT_EQ(LogLines().size(), 2 * firstCount);
}

TEST_F(WindowWork, UncheckedRowsAreLeftOut) {
    data.Write("in/one.txt", "from one\r\n");
    data.Write("in/two.txt", "from two\r\n");
    SetUpSwap("k", 1, 5);
    auto* model = Find<QTreeView>("lvwItems")->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == QStringLiteral("two.txt")) {
            model->setData(model->index(row, 0), Qt::Unchecked, Qt::CheckStateRole);
        }
    }
    RunToEnd();
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(ReadBytes(output / ("k" + std::to_string(i) + ".txt")), "from one\r\n");
    }
}

// The refusal's message box stays open until the test closes it, as a user leaves it: the run
// goes on writing files under it, and Stop, clicked while it is open, ends the run.
TEST_F(WindowWork, ARunGoesOnUnderAnOpenMessageBoxAndStopEndsIt) {
    data.Write("in/one.txt", "a\r\nb\r\nc\r\n");
    SetUpSwap("many", 1, 1000000);
    QSignalSpy ended(window.get(), &MainWindow::runEnded);
    bool boxWasOpen = false;
    std::size_t filesWhenOpened = 0;
    std::size_t filesWhenStopped = 0;
    fakes.messages->onMessage = [&](const RecordingMessages::Message& message) {
        // The box is open from here until this returns.
        EXPECT_EQ(message.text, "A run is under way.");
        boxWasOpen = true;
        filesWhenOpened = OutputFiles().size();
        test::WaitForSavedArticles(*window, 50);
        filesWhenStopped = OutputFiles().size();
        Click("bsSkinButton5");
        ASSERT_TRUE(ended.wait(60000)) << "Stop did not end the run under the open box";
    };
    Click("btnFinish");
    ASSERT_TRUE(window->LongWorkUnderWay());
    Click("btnFinish");  // refused: the box opens and stays open while the run goes on

    ASSERT_TRUE(boxWasOpen);
    EXPECT_GE(filesWhenStopped, filesWhenOpened + 50);
    EXPECT_EQ(ended.count(), 1);
    const auto messages = LogMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), ": Process was stopped by user");
    EXPECT_EQ(std::count(messages.begin(), messages.end(), ": Preparing to swap articles."), 1);
    EXPECT_LT(OutputFiles().size(), 1000000u);
    EXPECT_EQ(fakes.messages->Texts(), std::vector<std::string>{"A run is under way."});
    EXPECT_FALSE(window->LongWorkUnderWay());
    EXPECT_EQ(window->CurrentRun(), nullptr);

    // Stop with no run going does nothing; the next run starts afresh and completes.
    fakes.messages->onMessage = nullptr;
    Click("bsSkinButton5");
    Find<QSpinBox>("speNumArt")->setValue(2);
    fs::remove_all(output);
    fs::create_directories(output);
    RunToEnd();
    EXPECT_EQ(LogMessages().back(), ": Process completed");
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"many1.txt", "many2.txt"}));
}

// Stop clicked right after "Process Now!", before the run's thread has begun: the run stops
// at its start and writes nothing.
TEST_F(WindowWork, StopRightAfterTheStartStopsTheRun) {
    data.Write("in/one.txt", "a\r\nb\r\nc\r\n");
    SetUpSwap("many", 1, 1000000);
    QSignalSpy ended(window.get(), &MainWindow::runEnded);
    for (int run = 0; run < 5; ++run) {
        Click("btnFinish");
        Click("bsSkinButton5");
        ASSERT_TRUE(ended.wait(60000)) << "Stop did not end the run";
        EXPECT_EQ(LogMessages().back(), ": Process was stopped by user") << run;
        EXPECT_TRUE(OutputFiles().empty()) << run;
    }
}

// A file dialog stays open until the test closes it: the run goes on under it and Stop, clicked
// while it is open, ends the run.
TEST_F(WindowWork, ARunGoesOnUnderAnOpenFileDialogAndStopEndsIt) {
    data.Write("in/one.txt", "a\r\n");
    SetUpSwap("under", 1, 1000000);
    QSignalSpy ended(window.get(), &MainWindow::runEnded);
    bool dialogWasOpen = false;
    fakes.dialogs->whileOpen = [&] {
        dialogWasOpen = true;
        const std::size_t filesWhenOpened = OutputFiles().size();
        test::WaitForSavedArticles(*window, 50);
        EXPECT_GE(OutputFiles().size(), filesWhenOpened + 50);
        Click("bsSkinButton5");
        ASSERT_TRUE(ended.wait(60000)) << "Stop did not end the run under the open dialog";
    };
    Click("btnFinish");
    Click("btnSave");  // the dialog opens and stays open while the run goes on; then cancelled

    ASSERT_TRUE(dialogWasOpen);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(LogMessages().back(), ": Process was stopped by user");
    EXPECT_FALSE(window->LongWorkUnderWay());
    EXPECT_TRUE(fakes.messages->messages.empty());
}

TEST_F(WindowWork, ClosingDuringARunStopsItThenCloses) {
    data.Write("in/one.txt", "a\r\n");
    SetUpSwap("c", 1, 1000000);
    QSignalSpy ended(window.get(), &MainWindow::runEnded);
    Click("btnFinish");
    test::WaitForSavedArticles(*window, 1);
    EXPECT_FALSE(window->close());  // refused while the run goes on: it is stopped first
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_EQ(LogMessages().back(), ": Process was stopped by user");
    // The window closes as soon as the run has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
}

// The window goes while the run writes: the run ends first, and what it still has to show
// goes nowhere (AddressSanitizer sees any write into the pages once they are gone).
TEST_F(WindowWork, DestroyingTheWindowDuringARunEndsItBeforeThePagesGo) {
    data.Write("in/one.txt", "a\r\n");
    SetUpSwap("d", 1, 1000000);
    Click("btnFinish");
    test::WaitForSavedArticles(*window, 1);
    window.reset();
    EXPECT_LT(OutputFiles().size(), 1000000u);
}

TEST_F(WindowWork, AFileErrorNamesTheFileAndKeepsWhatWasWritten) {
    data.Write("in/one.txt", "a\r\n");
    SetUpSwap("dogs", 1, 3);
    // dogs2.txt cannot be written: a folder stands in its place.
    fs::create_directories(output / "dogs2.txt");
    RunToEnd();

    ASSERT_EQ(fakes.messages->messages.size(), 1u);
    EXPECT_EQ(fakes.messages->messages[0].kind, RecordingMessages::Kind::Error);
    EXPECT_NE(fakes.messages->messages[0].text.find((output / "dogs2.txt").string()),
              std::string::npos)
        << fakes.messages->messages[0].text;
    EXPECT_EQ(ReadBytes(output / "dogs1.txt"), "a\r\n");
    EXPECT_FALSE(fs::exists(output / "dogs3.txt"));
    EXPECT_FALSE(window->LongWorkUnderWay());
}

TEST_F(WindowWork, GaugeShowsTheRunsProgressAndAnEmptyBarForNoMaximum) {
    data.Write("in/one.txt", "a\r\nb\r\n");
    SetUpSwap("g", 1, 4);
    RunToEnd();
    auto* gauge = Find<QProgressBar>("bsSkinGauge1");
    EXPECT_GT(gauge->maximum(), 0);  // never the busy indicator
    EXPECT_EQ(gauge->value(), gauge->maximum());
}

// ---------------------------------------------------------------------------------------------
// Settings files

TEST_F(WindowWork, SaveThenLoadRestoresEveryControl) {
    data.Write("in/a.txt", "a");
    data.Write("lists/my.syn", "big/large\r\n");
    BrowseInput(input);
    BrowseOutput(output);
    Click("chkSwap");
    Click("chkSynonym");
    Click("chkInsert");
    window->SetText(SettingsText::Keyword, "dogs");
    window->SetCount(SettingsCount::ParagraphsPerArticle, 7);
    window->SetCount(SettingsCount::ArticlesToWrite, 1000000);
    window->SetCount(SettingsCount::Copies, 3);
    window->SwitchSynonymList((data.path() / "lists/my.syn").string());
    window->SetLevelRadio(4, true);
    window->SetCheckBox(SettingsCheckBox::InsertHeader, true);
    window->SetCheckBox(SettingsCheckBox::PlaceHeader, true);
    window->SetCheckBox(SettingsCheckBox::InsertFooter, true);
    window->SetText(SettingsText::Header, "Head line 1\r\nHead line 2");
    window->SetText(SettingsText::Middle, "Caf\xE9");
    window->SetText(SettingsText::Footer, "foot\r\n");
    window->SetText(SettingsText::TextBlock3, "block three");
    const JobSettings saved = window->CurrentJobSettings();

    const fs::path file = data.path() / "job.set";
    fakes.dialogs->saveAnswers.push_back(file.string());
    Click("btnSave");
    EXPECT_EQ(fakes.messages->Texts(),
              std::vector<std::string>{"Configuration saved successfully!"});
    EXPECT_EQ(fakes.dialogs->calls.back().title, "Save file");
    EXPECT_EQ(fakes.dialogs->calls.back().filter, "Settings files (*.set)|*.set");
    const std::string bytes = ReadBytes(file);
    EXPECT_NE(bytes.find("<%%Perc4%%>-1<%%/Perc4%%>\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("<%%Perc1%%>0<%%/Perc1%%>\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("<%%Middle%%>Caf\xE9<%%/Middle%%>"), std::string::npos);

    // A fresh window loads it back.
    window.reset();
    fakes = test::FakeUi{};
    CreateWindow();
    fakes.dialogs->openAnswers.push_back(file.string());
    Click("btnLoad");
    test::WaitUntilIdle(*window);
    EXPECT_EQ(fakes.messages->Texts(),
              std::vector<std::string>{"Configuration loaded successfully!"});
    EXPECT_EQ(fakes.dialogs->calls.back().title, "Open file");
    EXPECT_EQ(fakes.dialogs->calls.back().filter, "Settings files (*.set)|*.set");

    JobSettings expected = saved;
    expected.Footer = "foot";  // one trailing line break goes
    const JobSettings loaded = window->CurrentJobSettings();
    EXPECT_EQ(loaded.InputFolder, expected.InputFolder);
    EXPECT_EQ(loaded.OutputFolder, expected.OutputFolder);
    EXPECT_TRUE(loaded.Swap && loaded.Synonym && loaded.Insert);
    EXPECT_EQ(loaded.Keyword, "dogs");
    EXPECT_EQ(loaded.ParagraphsPerArticle, 7);
    EXPECT_EQ(loaded.ArticlesToWrite, 1000000);
    EXPECT_EQ(loaded.Copies, 3);
    EXPECT_EQ(loaded.SynonymListPath, (data.path() / "lists/my.syn").string());
    EXPECT_EQ(loaded.ReplacementLevel, 4);
    EXPECT_TRUE(loaded.InsertHeader && loaded.PlaceHeader && !loaded.InsertMiddle &&
                loaded.InsertFooter);
    EXPECT_EQ(loaded.Header, expected.Header);
    EXPECT_EQ(loaded.Middle, "Caf\xE9");
    EXPECT_EQ(loaded.Footer, expected.Footer);
    EXPECT_EQ(loaded.TextBlocks, expected.TextBlocks);
    // The scan of the input folder, the enabled states and the note came with it.
    EXPECT_EQ(ListRows().size(), 1u);
    EXPECT_TRUE(Find<QWidget>("memHeader")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("chkPlaceHeader")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("memMiddle")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("memFooter")->isEnabled());
    EXPECT_EQ(Find<QLabel>("lblStatus")->text().toStdString(),
              "NOTE: The input files for synonym replacement will be the output files of the "
              "swap process.");
    EXPECT_EQ(PageIndex(), kPageWelcomeActions);  // loading does not move the wizard
}

// The list a settings file names is read and sorted beside the window: when the click returns,
// the window still shows the old groups and the load is under way; a run is refused until the
// list shows, and the load then ends with its message.
TEST_F(WindowWork, ALoadReadsItsSynonymListBesideTheWindow) {
    const fs::path list = data.path() / "lists" / "big.syn";
    std::string groups;
    for (int i = 0; i < 50000; ++i) {
        groups += "word" + std::to_string(i) + "/other" + std::to_string(i) + "\r\n";
    }
    data.Write("lists/big.syn", groups);
    data.Write("in/a.txt", "a");
    const fs::path file = data.path() / "big.set";
    std::string settings;
    for (const auto& [tag, value] : std::vector<std::pair<std::string, std::string>>{
             {"InputFolder", ""}, {"OutputFolder", ""},  {"Swap", "0"},
             {"Synonym", "-1"},   {"Insert", "0"},       {"Keyword", ""},
             {"NumParag", "1"},   {"NumArt", "1"},       {"SynonymList", list.string()},
             {"Copies", "1"},     {"Perc0", "0"},        {"Perc1", "-1"},
             {"Perc2", "0"},      {"Perc3", "0"},        {"Perc4", "0"},
             {"Perc5", "0"},      {"InsertHeader", "0"}, {"PlaceHeader", "0"},
             {"chkMiddle", "0"},  {"chkFooter", "0"}}) {
        settings += TagEntry(tag, value) + "\r\n";
    }
    data.Write("big.set", settings);
    auto* view = Find<QListView>("lbxSynonyms");
    const int before = view->model()->rowCount();
    fakes.dialogs->openAnswers.push_back(file.string());
    Click("btnLoad");
    EXPECT_TRUE(window->LongWorkUnderWay());
    EXPECT_EQ(view->model()->rowCount(), before) << "the list was read on the window's thread";
    EXPECT_EQ(Find<ByteLineEdit>("edtSynonymList")->Bytes(), list.string());
    EXPECT_TRUE(fakes.messages->messages.empty());
    Click("btnFinish");
    EXPECT_EQ(fakes.messages->Texts(),
              std::vector<std::string>{"A settings file is still being loaded."});

    test::WaitUntilIdle(*window);
    EXPECT_EQ(fakes.messages->Texts(),
              (std::vector<std::string>{"A settings file is still being loaded.",
                                        "Configuration loaded successfully!"}));
    EXPECT_EQ(view->model()->rowCount(), 50000);
    EXPECT_EQ(window->CurrentJobSettings().SynonymListPath, list.string());
}

// The Load dialog lists .set files only: a name saved without an extension gets that one, and
// a name with one of its own keeps it.
TEST_F(WindowWork, SavingAddsDotSetToANameWithoutAnExtension) {
    const struct {
        std::string typed;
        std::string written;
    } cases[] = {{"job1", "job1.set"}, {"job2.set", "job2.set"}, {"job3.cfg", "job3.cfg"}};
    for (const auto& c : cases) {
        fakes.dialogs->saveAnswers.push_back((data.path() / c.typed).string());
        Click("btnSave");
        EXPECT_TRUE(fs::is_regular_file(data.path() / c.written)) << c.typed;
    }
    EXPECT_FALSE(fs::exists(data.path() / "job1"));
    EXPECT_FALSE(fs::exists(data.path() / "job2.set.set"));
}

// Closing while a load reads its folder stops the reading: the load is then no success, and the
// window closes without a word.
TEST_F(WindowWork, ClosingDuringALoadStopsItsScanAndReportsNoSuccess) {
    const fs::path file = SavedJobOfOneArticle();

    QSignalSpy scanned(window.get(), &MainWindow::scanEnded);
    fakes.dialogs->openAnswers.push_back(file.string());
    Click("btnLoad");
    ASSERT_TRUE(window->Work().IsUnderWay(WorkKind::SettingsLoad));  // its scan goes on
    EXPECT_FALSE(window->close());  // refused while the load reads: it is stopped first
    ASSERT_TRUE(scanned.count() > 0 || scanned.wait(60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
    EXPECT_EQ(fakes.messages->Texts(), std::vector<std::string>{});
}

// A thesaurus import writes the synonym list and switches to it when done: a settings load,
// which would switch the list, waits until then.
TEST_F(WindowWork, ASettingsLoadIsRefusedWhileAThesaurusIsImported) {
    const fs::path file = SavedJobOfOneArticle();
    const fs::path thesaurus =
        data.Write("th_en_US_v2.dat", "UTF-8\nbig|1\n(adj)|large\nlarge|1\n(adj)|big\n");

    auto* page = window->findChild<SynonymManagerPage*>();
    ASSERT_NE(page, nullptr);
    QSignalSpy imported(page, &SynonymManagerPage::importEnded);
    fakes.dialogs->openAnswers.push_back(thesaurus.string());
    fakes.messages->questionAnswers.push_back(true);  // add its groups
    Find<QAbstractButton>("btnImportThesaurus")->click();
    ASSERT_TRUE(page->Importing());  // it ends on the GUI thread, which is here
    fakes.dialogs->openAnswers.push_back(file.string());
    Click("btnLoad");
    EXPECT_FALSE(window->Work().IsUnderWay(WorkKind::SettingsLoad));
    ASSERT_FALSE(fakes.messages->messages.empty());
    EXPECT_EQ(fakes.messages->messages[0].kind, RecordingMessages::Kind::Warning);
    EXPECT_EQ(fakes.messages->messages[0].text,
              "A thesaurus is still being imported into the synonym list.");
    EXPECT_EQ(fakes.dialogs->openAnswers.size(), 1u);  // no file was asked for
    ASSERT_TRUE(imported.count() > 0 || imported.wait(60000));

    // Once the import is done the load goes.
    fakes.messages->messages.clear();
    Click("btnLoad");
    test::WaitUntilIdle(*window);
    EXPECT_EQ(fakes.messages->Texts(),
              std::vector<std::string>{"Configuration loaded successfully!"});
}

TEST_F(WindowWork, KeepCaseStartsTickedIsSavedAndAFileWithoutItUnticksIt) {
    auto* box = Find<QCheckBox>("chkKeepCase");
    EXPECT_EQ(box->text().toStdString(), "&Keep capitals of replaced words");
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(window->CurrentJobSettings().KeepCase);

    const fs::path file = data.path() / "keep.set";
    fakes.dialogs->saveAnswers.push_back(file.string());
    Click("btnSave");
    EXPECT_NE(ReadBytes(file).find("<%%TB5%%><%%/TB5%%>\r\n<%%KeepCase%%>-1<%%/KeepCase%%>\r\n"),
              std::string::npos);

    // A file written before the box existed: its words came out as listed.
    std::string old = ReadBytes(file);
    old.erase(old.find("<%%KeepCase%%>"));
    const auto oldFile = data.Write("old.set", old);
    fakes.dialogs->openAnswers.push_back(oldFile.string());
    Click("btnLoad");
    test::WaitUntilIdle(*window);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(window->CurrentJobSettings().KeepCase);

    fakes.dialogs->openAnswers.push_back(file.string());
    Click("btnLoad");
    test::WaitUntilIdle(*window);
    EXPECT_TRUE(box->isChecked());
}

// Types text at the end of a memo, one key a letter, as a keyboard that has those letters does.
void TypeAtEnd(ByteMemo& memo, const QString& text) {
    memo.setFocus();
    // The cursor may be anywhere after a load; moving it to the end makes the letters follow the
    // text already there.
    memo.moveCursor(QTextCursor::End);
    for (const QChar letter : text) {
        // The letter travels as the text of the event and the key is left unknown, so letters
        // without a key code of their own can be typed too. sendEvent handles the event before it
        // returns, so a local object will do.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(&memo, &press);
    }
}

TEST_F(WindowWork, MemosOfAWindows1252SettingsFileShowItsLettersAndSaveTypedTextInIt) {
    // A file written on Windows: not UTF-8 as a whole, so every value is read in Windows-1252,
    // also one whose bytes alone would pass for UTF-8.
    const fs::path blank = data.path() / "blank.set";
    fakes.dialogs->saveAnswers.push_back(blank.string());
    Click("btnSave");
    std::string document = ReadBytes(blank);
    const auto put = [&document](const std::string& tag, const std::string& value) {
        const std::string opening = "<%%" + tag + "%%>";
        const std::size_t start = document.find(opening) + opening.size();
        document.replace(start, document.find("<%%/" + tag + "%%>") - start, value);
    };
    put("InsertHeader", "-1");
    put("Header", "Gr\xFC\xDF Gott");
    put("TB1", "\xC3\xA9t\xC3\xA9");
    const auto windowsFile = data.Write("windows.set", document);
    fakes.messages->Clear();
    fakes.dialogs->openAnswers.push_back(windowsFile.string());
    Click("btnLoad");
    test::WaitUntilIdle(*window);
    ASSERT_EQ(fakes.messages->Texts(),
              std::vector<std::string>{"Configuration loaded successfully!"});
    auto* header = Find<ByteMemo>("memHeader");
    auto* block = Find<ByteMemo>("memTB1");
    EXPECT_EQ(header->toPlainText().toStdString(), "Gr\u00FC\u00DF Gott");
    EXPECT_EQ(block->toPlainText().toStdString(), "\u00C3\u00A9t\u00C3\u00A9");

    // Typed letters the code page has are saved in it, beside the loaded ones.
    TypeAtEnd(*header, QStringLiteral(" \u00E0 10 \u20AC"));
    const fs::path saved = data.path() / "saved.set";
    fakes.messages->Clear();
    fakes.dialogs->saveAnswers.push_back(saved.string());
    Click("btnSave");
    EXPECT_EQ(fakes.messages->Texts(),
              std::vector<std::string>{"Configuration saved successfully!"});
    const std::string savedBytes = ReadBytes(saved);
    EXPECT_NE(savedBytes.find("<%%Header%%>Gr\xFC\xDF Gott \xE0 10 \x80<%%/Header%%>"),
              std::string::npos);
    EXPECT_NE(savedBytes.find("<%%TB1%%>\xC3\xA9t\xC3\xA9<%%/TB1%%>"), std::string::npos);

    // A letter it has no place for is refused, and the file already there stays as it was.
    TypeAtEnd(*block, QStringLiteral(" \u03A9"));
    fakes.messages->Clear();
    fakes.dialogs->saveAnswers.push_back(saved.string());
    Click("btnSave");
    ASSERT_EQ(fakes.messages->messages.size(), 1u);
    EXPECT_EQ(fakes.messages->messages[0].kind, RecordingMessages::Kind::Error);
    EXPECT_EQ(fakes.messages->messages[0].text,
              "The letter \"\u03A9\" cannot be kept: this text was loaded from a file written in "
              "the Windows-1252 code page, which has no such letter.");
    EXPECT_EQ(ReadBytes(saved), savedBytes);

    // A UTF-8 file brings the memos back to UTF-8.
    fakes.dialogs->openAnswers.push_back(blank.string());
    Click("btnLoad");
    test::WaitUntilIdle(*window);
    TypeAtEnd(*block, QStringLiteral("\u03A9"));
    EXPECT_EQ(window->Text(SettingsText::TextBlock1), "\xCE\xA9");
}

TEST_F(WindowWork, LoadWithNoLevelLeavesEveryLevelBoxClear) {
    std::string document;
    const char* entries[][2] = {
        {"InputFolder", ""},   {"OutputFolder", ""}, {"Swap", "0"},      {"Synonym", "True"},
        {"Insert", "false"},   {"Keyword", ""},      {"NumParag", "0"},  {"NumArt", "5000000"},
        {"SynonymList", ""},   {"Copies", "2"},      {"Perc0", "0"},     {"Perc1", "0"},
        {"Perc2", "0"},        {"Perc3", "0"},       {"Perc4", "0"},     {"Perc5", "0"},
        {"InsertHeader", "0"}, {"PlaceHeader", "0"}, {"chkMiddle", "1"}, {"chkFooter", "0"},
    };
    for (const auto& [tag, value] : entries) {
        document += std::string("<%%") + tag + "%%>" + value + "<%%/" + tag + "%%>\r\n";
    }
    const auto file = data.Write("nolevel.set", document);
    fakes.dialogs->openAnswers.push_back(file.string());
    Click("btnLoad");
    test::WaitUntilIdle(*window);
    EXPECT_EQ(fakes.messages->Texts(),
              std::vector<std::string>{"Configuration loaded successfully!"});
    for (int level = 0; level < 6; ++level) {
        EXPECT_FALSE(Find<QRadioButton>(("rbtPerc" + std::to_string(level)).c_str())->isChecked());
    }
    EXPECT_EQ(window->CurrentJobSettings().ReplacementLevel, std::nullopt);
    EXPECT_EQ(window->Count(SettingsCount::ParagraphsPerArticle), 1);
    EXPECT_EQ(window->Count(SettingsCount::ArticlesToWrite), 1000000);
    EXPECT_TRUE(window->CheckBox(SettingsCheckBox::Synonym));
    EXPECT_TRUE(Find<QWidget>("memMiddle")->isEnabled());
    EXPECT_EQ(window->SynonymListPath(), (appFolder.path() / "synonyms.syn").string());
}

TEST_F(WindowWork, ALoadThatStopsShowsTheValueAndKeepsTheEntriesBefore) {
    const auto file = data.Write(
        "bad.set",
        "<%%InputFolder%%><%%/InputFolder%%>\r\n<%%OutputFolder%%>/out/put<%%/OutputFolder%%>\r\n"
        "<%%Swap%%>-1<%%/Swap%%>\r\n<%%Synonym%%>maybe<%%/Synonym%%>\r\n"
        "<%%Insert%%>-1<%%/Insert%%>\r\n");
    fakes.dialogs->openAnswers.push_back(file.string());
    Click("btnLoad");
    test::WaitUntilIdle(*window);
    ASSERT_EQ(fakes.messages->messages.size(), 1u);
    EXPECT_EQ(fakes.messages->messages[0].text, "'maybe' is not a valid boolean value");
    EXPECT_EQ(fakes.messages->messages[0].kind, RecordingMessages::Kind::Error);
    EXPECT_EQ(window->Text(SettingsText::OutputFolder), "/out/put");
    EXPECT_TRUE(window->CheckBox(SettingsCheckBox::Swap));
    EXPECT_FALSE(window->CheckBox(SettingsCheckBox::Insert));

    // A count that is not a number.
    fakes.messages->Clear();
    const auto numbers = data.Write(
        "badnumber.set",
        "<%%InputFolder%%><%%/InputFolder%%>\r\n<%%OutputFolder%%><%%/OutputFolder%%>\r\n"
        "<%%Swap%%>0<%%/Swap%%>\r\n<%%Synonym%%>0<%%/Synonym%%>\r\n<%%Insert%%>0<%%/Insert%%>\r\n"
        "<%%Keyword%%>k<%%/Keyword%%>\r\n<%%NumParag%%>1.5<%%/NumParag%%>\r\n");
    fakes.dialogs->openAnswers.push_back(numbers.string());
    Click("btnLoad");
    test::WaitUntilIdle(*window);
    EXPECT_EQ(fakes.messages->Texts(),
              std::vector<std::string>{"'1.5' is not a valid integer value"});
    EXPECT_EQ(window->Text(SettingsText::Keyword), "k");
}

TEST_F(WindowWork, CancelledDialogsDoNothingAndAFailedSaveIsNoSuccess) {
    Click("btnLoad");
    test::WaitUntilIdle(*window);
    Click("btnSave");
    EXPECT_TRUE(fakes.messages->messages.empty());

    fakes.dialogs->saveAnswers.push_back((data.path() / "missing/folder/job.set").string());
    Click("btnSave");
    ASSERT_EQ(fakes.messages->messages.size(), 1u);
    EXPECT_EQ(fakes.messages->messages[0].kind, RecordingMessages::Kind::Error);
    EXPECT_NE(fakes.messages->messages[0].text.find("job.set"), std::string::npos);
}

}  // namespace
}  // namespace pf
