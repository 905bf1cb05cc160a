#pragma once

// Recording stand-ins for the window's file dialogs and modal dialogs; with the shared message
// box and launcher fakes of support/RecordingFakes.h, a test drives a real window without a
// single blocking modal window. Build the window with MakeWindowOptions(app folder, fakes).

#include <QDialog>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/FileDialogs.h"
#include "gui/MainWindow.h"
#include "gui/ModalRunner.h"
#include "support/RecordingFakes.h"

namespace pf::test {

// The three file dialogs: each call records what it was opened with and takes the next queued
// answer of its kind (nullopt, as a cancel, when the queue is empty).
class ScriptedFileDialogs : public FileDialogs {
public:
    struct Call {
        std::string title;  // "Select folder", "Open file" or "Save file"
        std::string filter;
        std::string start;  // start folder or proposed name
    };

    std::optional<std::string> SelectFolder(QWidget* parent,
                                            const std::string& startFolder) override;
    std::optional<std::string> OpenFile(QWidget* parent, const std::string& filter,
                                        const std::string& proposedName) override;
    std::optional<std::string> SaveFile(QWidget* parent, const std::string& filter) override;

    // Runs while each dialog is open, before it answers, as a user acts meanwhile.
    std::function<void()> whileOpen;

    std::deque<std::optional<std::string>> folderAnswers;
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::vector<Call> calls;
};

// Modal dialogs: records each dialog's title and hands the dialog to the next queued handler,
// which may fill and press its controls and returns the result (Rejected when none is queued).
class RecordingModalRunner : public ModalRunner {
public:
    int Run(QDialog& dialog) override;

    std::deque<std::function<int(QDialog&)>> handlers;
    std::vector<std::string> titles;
};

struct FakeUi {
    std::shared_ptr<RecordingMessages> messages = std::make_shared<RecordingMessages>();
    std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
    std::shared_ptr<RecordingModalRunner> modal = std::make_shared<RecordingModalRunner>();
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
};

// Options for a window in a temporary app folder, with the fakes, no update server,
// the news timer kept off and no WordNet.
MainWindowOptions MakeWindowOptions(const std::filesystem::path& appFolder, const FakeUi& fakes);

// Runs the event loop until no work of the window (a run, a scan, a settings load, a request)
// is under way: each ends on a thread of its own and reports back through the loop. Fails the
// test after a minute.
void WaitUntilIdle(MainWindow& window);

// Runs the event loop until the run log shows `count` more lines that save an article than it
// did when called: the run has written those files meanwhile.
void WaitForSavedArticles(MainWindow& window, int count);

// When PARAFOLD_SCREENSHOT_DIR is set, saves the widget as <dir>/<name>.png (run the test
// under a real display for a true picture).
void SaveScreenshotIfAsked(QWidget& widget, const std::string& name);

}  // namespace pf::test
