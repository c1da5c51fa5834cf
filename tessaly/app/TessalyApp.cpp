/*
 * Creates the QApplication before any widget, installs the translation, then runs the main dialog
 * until it closes.
 */
#include "tessaly/app/TessalyApp.h"

#include "common/platform/ToolkitTranslation.h"
#include "tessaly/app/TessalyDlg.h"

#include <QApplication>

int CTessalyApp::InitInstance(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tessaly");
    InstallToolkitTranslation(app);
    CTessalyDlg dlg;
    dlg.exec();
    return 0;
}
