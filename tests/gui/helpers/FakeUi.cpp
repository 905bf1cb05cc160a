#include "helpers/FakeUi.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>

#include <QPixmap>
#include <QString>
#include <cstdlib>

namespace pf::test {

namespace {
// T is deduced from both arguments, so the fallback must have exactly the queue's element type;
// this is why callers write std::optional<std::string>() and not std::nullopt.
template <typename T>
T TakeFront(std::deque<T>& queue, T fallback) {
    if (queue.empty()) {
        return fallback;
    }
    // Moved out before pop_front, which destroys the front element.
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}
}  // namespace

std::optional<std::string> ScriptedFileDialogs::SelectFolder(QWidget*,
                                                             const std::string& startFolder) {
    calls.push_back({"Select folder", "", startFolder});
    if (whileOpen) {
        whileOpen();
    }
    return TakeFront(folderAnswers, std::optional<std::string>());
}

std::optional<std::string> ScriptedFileDialogs::OpenFile(QWidget*, const std::string& filter,
                                                         const std::string& proposedName) {
    calls.push_back({"Open file", filter, proposedName});
    if (whileOpen) {
        whileOpen();
    }
    return TakeFront(openAnswers, std::optional<std::string>());
}

std::optional<std::string> ScriptedFileDialogs::SaveFile(QWidget*, const std::string& filter) {
    calls.push_back({"Save file", filter, ""});
    if (whileOpen) {
        whileOpen();
    }
    return TakeFront(saveAnswers, std::optional<std::string>());
}

int RecordingModalRunner::Run(QDialog& dialog) {
    titles.push_back(dialog.windowTitle().toStdString());
    // The handler has left the queue before it runs, so a dialog opened from inside it takes the
    // next one.
    auto handler = TakeFront(handlers, std::function<int(QDialog&)>());
    return handler ? handler(dialog) : QDialog::Rejected;
}

MainWindowOptions MakeWindowOptions(const std::filesystem::path& appFolder, const FakeUi& fakes) {
    MainWindowOptions options;
    options.appFolder = appFolder;
    options.updateBaseUrl.clear();
    options.timerAllowed = false;
    // Runs take their synonyms from the list whether or not this machine has WordNet.
    options.wordNetInstalled = false;
    options.messages = fakes.messages;
    options.fileDialogs = fakes.dialogs;
    options.modalRunner = fakes.modal;
    options.launcher = fakes.launcher;
    return options;
}

void SaveScreenshotIfAsked(QWidget& widget, const std::string& name) {
    const char* dir = std::getenv("PARAFOLD_SCREENSHOT_DIR");
    // An empty value counts as unset; otherwise the path would start with "/" and point at the
    // root folder.
    if (dir == nullptr || *dir == '\0') {
        return;
    }
    const QString path = QString::fromLocal8Bit(dir) + QStringLiteral("/") +
                         QString::fromStdString(name) + QStringLiteral(".png");
    widget.grab().save(path);
}

void WaitUntilIdle(MainWindow& window) {
    QEventLoop loop;
    const auto check = [&] {
        if (!window.LongWorkUnderWay()) {
            loop.quit();
        }
    };
    QObject::connect(&window, &MainWindow::workChanged, &loop, check);
    QTimer::singleShot(60000, &loop, [&] {
        ADD_FAILURE() << "the window's work did not end within a minute";
        loop.quit();
    });
    if (window.LongWorkUnderWay()) {
        loop.exec();
    }
}

void WaitForSavedArticles(MainWindow& window, int count) {
    auto* log = window.findChild<QPlainTextEdit*>(QStringLiteral("memLog"));
    ASSERT_NE(log, nullptr);
    const auto saved = [log] {
        return static_cast<int>(log->toPlainText().count(QStringLiteral(": Saving article ")));
    };
    const int target = saved() + count;
    QEventLoop loop;
    QObject::connect(log, &QPlainTextEdit::textChanged, &loop, [&] {
        if (saved() >= target) {
            loop.quit();
        }
    });
    QTimer::singleShot(60000, &loop, [&] {
        ADD_FAILURE() << "the run wrote no " << count << " more articles within a minute";
        loop.quit();
    });
    if (saved() < target) {
        loop.exec();
    }
}

}  // namespace pf::test
