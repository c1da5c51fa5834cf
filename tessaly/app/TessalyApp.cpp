#include "tessaly/app/TessalyApp.h"

#include "common/platform/ProgramIcon.h"
#include "common/platform/ToolkitTranslation.h"
#include "tessaly/app/TessalyDlg.h"

#include <QApplication>

int CTessalyApp::InitInstance(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tessaly");
    InstallToolkitTranslation(app);
    // Every window of the program, boxes and pickers too, carries its icon.
    QApplication::setWindowIcon(ProgramIcon(QStringLiteral("tessaly")));
    CTessalyDlg dlg;
    dlg.exec();
    return 0;
}
