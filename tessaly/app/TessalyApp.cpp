/*
 * Brings the program up in order: the application object before any widget, then translation and
 * icon, then the claim on the instance, and last the modal dialog. A failed claim ends with 0
 * before the dialog is built.
 */
#include "tessaly/app/TessalyApp.h"

#include "common/instance/ProgramInstance.h"
#include "common/toolkit/ProgramIcon.h"
#include "common/toolkit/ToolkitTranslation.h"
#include "tessaly/app/TessalyDlg.h"

#include <QApplication>

int CTessalyApp::InitInstance(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tessaly");
    InstallToolkitTranslation(app);
    // Every window of the program, boxes and pickers too, carries its icon.
    QApplication::setWindowIcon(ProgramIcon(QStringLiteral("tessaly")));
    CProgramInstance instance("Tessaly", SettingsFilePath());
    if (!instance.Claim())
    {
        return 0;
    }
    CTessalyDlg dlg;
    instance.SetWindow(&dlg);
    dlg.exec();
    return 0;
}
