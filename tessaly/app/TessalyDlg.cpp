#include "tessaly/app/TessalyDlg.h"

#include "common/platform/DialogBuilder.h"
#include "common/platform/Prompt.h"
#include "tessaly/res/TessalyTemplates.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>

namespace
{

void ExchangeText(QWidget* control, std::string& value, bool bSaveAndValidate)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (bSaveAndValidate)
    {
        value = edit->text().toStdString();
    }
    else
    {
        edit->setText(QString::fromStdString(value));
    }
}

void ExchangeCheck(QWidget* control, bool& value, bool bSaveAndValidate)
{
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (bSaveAndValidate)
    {
        value = button->isChecked();
    }
    else
    {
        button->setChecked(value);
    }
}

} // namespace

CTessalyDlg::CTessalyDlg(QWidget* parent)
    : QDialog(parent), m_dlgLog(TessalyLogTemplate()), m_workflow(&m_dlgLog, this)
{
    m_controls = BuildDialog(this, TessalyMainTemplate());

    const std::pair<int, void (CTessalyDlg::*)()> clicks[] = {
        {1006, &CTessalyDlg::OnBrowseServerPath},
        {1022, &CTessalyDlg::OnStartServer},
        {1033, &CTessalyDlg::OnStopServer},
        {1018, &CTessalyDlg::OnShowLog},
    };
    for (const auto& [id, handler] : clicks)
    {
        connect(qobject_cast<QAbstractButton*>(Control(id)), &QAbstractButton::clicked, this,
                handler);
    }

    OnInitDialog();
}

CTessalyDlg::~CTessalyDlg() = default;

void CTessalyDlg::OnInitDialog()
{
    m_dlgLog.Create();
    UpdateData(false);
}

QWidget* CTessalyDlg::Control(int id) const
{
    return m_controls.at(id);
}

void CTessalyDlg::DoDataExchange(bool bSaveAndValidate)
{
    ExchangeText(Control(1003), m_workflow.m_strServerPath, bSaveAndValidate);
    ExchangeCheck(Control(1041), m_workflow.m_bNoProgrammer, bSaveAndValidate);
    ExchangeCheck(Control(1034), m_workflow.m_bUseCallback, bSaveAndValidate);
    ExchangeCheck(Control(1057), m_workflow.m_bAutoInitAutomation, bSaveAndValidate);
}

void CTessalyDlg::OnBrowseServerPath()
{
    const std::optional<std::string> folder =
        PickFolder(this, "请选择服务器路径，服务器为Orvanta.exe，需要指定到该程序所在的文件夹");
    if (!folder)
    {
        return;
    }
    // Read first, so that the refresh keeps what the operator ticked meanwhile.
    UpdateData(true);
    m_workflow.m_strServerPath = *folder;
    m_workflow.m_task.strServerPath = *folder;
    UpdateData(false);
}

void CTessalyDlg::OnStartServer()
{
    UpdateData(true);
    m_workflow.StartServer();
}

void CTessalyDlg::OnStopServer()
{
    m_workflow.StopServer();
}

// Decided by the remembered flag, not by the window's visibility: after the log
// window was closed with its own close box, the next press only resets the caption.
void CTessalyDlg::OnShowLog()
{
    auto* button = qobject_cast<QAbstractButton*>(Control(1018));
    if (!m_bLogShown)
    {
        m_dlgLog.ShowWindow(true);
        button->setText("关闭日志窗口");
    }
    else
    {
        m_dlgLog.ShowWindow(false);
        button->setText("显示日志窗口");
    }
    m_bLogShown = !m_bLogShown;
}

void CTessalyDlg::accept() {}

void CTessalyDlg::reject()
{
    OnCancel();
}

void CTessalyDlg::OnCancel()
{
    m_workflow.StopServiceOnClose();
    QDialog::reject();
}

void CTessalyDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
