#include <QApplication>
#include <QIcon>

#include <cstring>
#include <exception>
#include <iostream>
#include <optional>

#include "common/AppFolder.h"
#include "common/Version.h"
#include "gui/MainWindow.h"
#include "gui/QtPlatform.h"
#include "services/UpdateSettings.h"

namespace {

// The program's own icon, used for every window unless the publisher's branding gives one.
QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {48, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/parafold-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

constexpr const char* kHelp =
    "Usage: parafold [OPTION]...\n"
    "Opens the window of Parafold, which turns a folder of plain-text articles into many new\n"
    "ones: it swaps paragraphs, replaces a chosen share of words with synonyms and inserts\n"
    "custom text, led by a wizard.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are passed on to Qt.\n"
    "\n"
    "The same jobs run without a window with parafold-cli (see parafold-cli --help).\n"
    "\n"
    "Example:\n"
    "  parafold\n";

// --help and --version are answered on standard output before any window or display is
// touched, so that they work on a terminal without a desktop; anything else goes to Qt.
std::optional<int> AnswerInformationOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << kHelp;
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "parafold " << pf::kCurrentVersion << "\n";
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = AnswerInformationOption(argc, argv)) {
        return *answered;
    }
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setApplicationName(QStringLiteral("Parafold"));
    // Lets the desktop match the window with the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.parafold.Parafold"));
    QApplication::setWindowIcon(ProgramIcon());

    pf::MainWindowOptions options;
    try {
        const pf::AppFolders folders = pf::ResolveAppFolders();
        pf::PrepareUserFolder(folders);
        options.appFolder = folders;
    } catch (const std::exception& error) {
        pf::QtUserMessages messages;
        messages.Error(std::string("Parafold cannot start: ") + error.what());
        return 1;
    }
    options.updateBaseUrl = pf::kUpdateBaseURL;
    options.timerAllowed = true;
    pf::MainWindow window(std::move(options));
    window.show();
    return QApplication::exec();
}
