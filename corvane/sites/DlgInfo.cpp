#include "corvane/sites/DlgInfo.h"

#include "common/toolkit/DialogBuilder.h"
#include "corvane/res/CorvaneIds.h"
#include "corvane/res/CorvaneTemplates.h"

#include <QPlainTextEdit>

CDlgInfo::CDlgInfo(QWidget* parent) : QDialog(parent)
{
    const DialogTemplate& tmpl = CorvaneInfoTemplate();
    BuildDialog(this, tmpl);
    m_editInfo = new QPlainTextEdit(this);
    m_editInfo->setReadOnly(true);
    // Read-only, yet with a cursor that the arrow and page keys move, so that a
    // long text can be read without a mouse.
    m_editInfo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_editInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editInfo->setTabChangesFocus(true);
    PlaceControl(m_editInfo, *FindControlTemplate(tmpl, IDC_EDIT_INFO), CDialogUnits(font()),
                 &tmpl);
}

CDlgInfo::~CDlgInfo() = default;

void CDlgInfo::showEvent(QShowEvent* event)
{
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CDlgInfo::OnInitDialog()
{
    m_editInfo->setPlainText(QString::fromStdString(m_strInfo));
    m_editInfo->setFocus();
}
