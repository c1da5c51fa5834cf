/*
 * Builds the dialog from its template and wires its one button to accept; the controls are
 * children of the dialog, so Qt deletes them together with it.
 */
#include "tessaly/app/AboutDlg.h"

#include "common/toolkit/DialogBuilder.h"
#include "common/toolkit/ProgramIcon.h"
#include "tessaly/res/TessalyIds.h"
#include "tessaly/res/TessalyTemplates.h"

#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    const std::map<int, QWidget*> controls = BuildDialog(this, TessalyAboutTemplate());
    PlaceDialogIcon(*this, TessalyAboutTemplate(), IDR_MAINFRAME);
    auto* ok = qobject_cast<QPushButton*>(controls.at(IDC_BUTTON_ABOUT_OK));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
