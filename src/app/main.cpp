#include <QApplication>

#include "app/FMain.h"
#include "common/AppFolder.h"

#ifndef PARAFOLD_UPDATE_BASE_URL
#define PARAFOLD_UPDATE_BASE_URL ""
#endif

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setApplicationName(QStringLiteral("Parafold"));

    pf::MainWindowOptions options;
    options.appFolder = pf::ExecutableFolder();
    options.updateBaseUrl = PARAFOLD_UPDATE_BASE_URL;
    options.timerAllowed = true;
    pf::TfrmMain window(std::move(options));
    window.show();
    return QApplication::exec();
}
