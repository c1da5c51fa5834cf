#include "tessaly/app/TessalyDlg.h"

#include "common/platform/DataExchange.h"
#include "common/platform/DialogBuilder.h"
#include "common/platform/Prompt.h"
#include "tessaly/res/TessalyTemplates.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

CTessalyDlg::CTessalyDlg(QWidget* parent, const std::string& settingsPath)
    : QDialog(parent), m_strSettingsPath(settingsPath), m_dlgLog(TessalyLogTemplate()),
      m_workflow(&m_dlgLog, this)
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
    m_dlgLog.Create(this);
    m_workflow.m_bLoadDirect = false;
    m_workflow.m_task.ResetTask();
    m_settings.ReadSettings(m_strSettingsPath);
    TaskConfig& task = m_workflow.m_task;
    task.strServerPath = m_settings.strServerPath;
    task.nFuncMode = m_settings.nFuncMode;
    task.nTaskCount = m_settings.nLotNum;
    task.bLoadDirect = m_settings.bLoadDirect;
    m_workflow.m_strServerPath = task.strServerPath;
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

// Starting binds the library again, which would unload it under a running command.
void CTessalyDlg::OnStartServer()
{
    if (m_workflow.IsWorkerBusy())
    {
        return;
    }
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

// Waits for the worker with the window disabled but its events going, so that a
// prompt the worker asked for can still be answered; only then is the server stopped.
void CTessalyDlg::OnCancel()
{
    setEnabled(false);
    m_workflow.StopTask([] { QCoreApplication::processEvents(); });
    setEnabled(true);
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
