#include "corvane/app/CorvaneDlg.h"

#include "common/platform/DialogBuilder.h"
#include "corvane/res/CorvaneTemplates.h"

CCorvaneDlg::CCorvaneDlg(QWidget* parent) : QDialog(parent), m_dlgLog(CorvaneLogTemplate())
{
    BuildDialog(this, CorvaneMainTemplate());
    OnInitDialog();
}

CCorvaneDlg::~CCorvaneDlg() = default;

void CCorvaneDlg::OnInitDialog()
{
    m_dlgLog.Create();
}
