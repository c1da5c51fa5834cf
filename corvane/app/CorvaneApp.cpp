#include "corvane/app/CorvaneApp.h"

#include "corvane/app/CorvaneDlg.h"

#include <QApplication>

int CCorvaneApp::InitInstance(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Corvane");
    CCorvaneDlg dlg;
    dlg.exec();
    return 0;
}
