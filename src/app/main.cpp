#include <QApplication>
#include <QIcon>

#include <exception>

#include "common/AppFolder.h"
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

}  // namespace

int main(int argc, char** argv) {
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
