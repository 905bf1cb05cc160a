#include <QApplication>

#include "gui/FMain.h"
#include "common/AppFolder.h"
#include "services/UpdateSettings.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setApplicationName(QStringLiteral("Parafold"));

    pf::MainWindowOptions options;
    options.appFolder = pf::ExecutableFolder();
    options.updateBaseUrl = pf::kUpdateBaseURL;
    options.timerAllowed = true;
    pf::TfrmMain window(std::move(options));
    window.show();
    return QApplication::exec();
}
