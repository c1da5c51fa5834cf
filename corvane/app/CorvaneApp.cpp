#include "corvane/app/CorvaneApp.h"

#include "common/instance/ProgramInstance.h"
#include "common/toolkit/ProgramIcon.h"
#include "common/toolkit/ToolkitTranslation.h"
#include "corvane/app/CorvaneDlg.h"

#include <QApplication>

int CCorvaneApp::InitInstance(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Corvane");
    InstallToolkitTranslation(app);
    // Every window of the program, boxes and pickers too, carries its icon.
    QApplication::setWindowIcon(ProgramIcon(QStringLiteral("corvane")));
    // The application wizard's registry key; nothing reads it.
    QApplication::setOrganizationName("应用程序向导生成的本地应用程序");
    CProgramInstance instance("Corvane", DemoConfigPath());
    if (!instance.Claim())
    {
        return 0;
    }
    CCorvaneDlg dlg;
    instance.SetWindow(&dlg);
    dlg.exec();
    return 0;
}
