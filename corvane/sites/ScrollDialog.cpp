#include "corvane/sites/ScrollDialog.h"

CScrollDialog::CScrollDialog(QWidget* parent) : QDialog(parent) {}

CScrollDialog::~CScrollDialog() = default;

void CScrollDialog::InitScrollBars()
{
    m_nScrollBars |= 1;
}

void CScrollDialog::OnVScroll(int, int) {}

QScrollBar* CScrollDialog::VerticalScrollBar() const
{
    return nullptr;
}
