#include "corvane/app/CorvaneDlg.h"

#include "common/toolkit/DataExchange.h"
#include "common/toolkit/DialogBuilder.h"
#include "common/toolkit/OwnerModal.h"
#include "common/toolkit/ProgramIcon.h"
#include "common/toolkit/Prompt.h"
#include "common/toolkit/QuitQuestion.h"
#include "common/toolkit/SettingsLocation.h"
#include "corvane/res/CorvaneIds.h"
#include "corvane/res/CorvaneTemplates.h"
#include "corvane/sites/CustomReports.h"
#include "corvane/sites/SiteMessages.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

namespace
{

constexpr std::uint32_t kMaxPort = 65535;

// Binds a service control instance to its template control, once.
void ExchangeControl(int id, CVxsvc& svc)
{
    // DoDataExchange comes through here on each successful pass, so an id that is already set
    // makes the later calls do nothing.
    if (svc.GetDlgCtrlID() == 0)
    {
        svc.SetDlgCtrlID(id);
    }
}

} // namespace

CCorvaneDlg::CCorvaneDlg(QWidget* parent, std::string strConfigPath)
    : CScrollDialog(parent), m_strConfigPath(std::move(strConfigPath)),
      m_dlgLog(CorvaneLogTemplate()),
      m_server1(Server1Traits(), m_svc1, this, &m_dlgLog, m_config, m_strConfigPath),
      m_server2(Server2Traits(), m_svc2, this, &m_dlgLog, m_config, m_strConfigPath),
      m_target([this](WindowMessage& msg) { OnWindowMessage(msg); }, this),
      m_dispatch1(m_server1, m_target.Handle()), m_dispatch2(m_server2, m_target.Handle())
{
    const DialogTemplate& tmpl = CorvaneMainTemplate();
    m_controls = BuildDialog(this, tmpl);
    const CDialogUnits units(TemplateFont(tmpl));
    for (const int id : {IDC_SVC_1, IDC_SVC_2})
    {
        auto* placeholder = new QWidget(this);
        PlaceControl(placeholder, *FindControlTemplate(tmpl, id), units, &tmpl);
        m_controls[id] = placeholder;
    }
    for (const int id : {IDC_LINE_SITES_1, IDC_LINE_SITES_2})
    {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        PlaceControl(line, *FindControlTemplate(tmpl, id), units, &tmpl);
        line->setFixedHeight(std::max(line->height(), 2));
        m_controls[id] = line;
    }
    // Enter presses no button; Escape ends the dialog through its closing steps.
    // A button is announced by its current caption, which several of them change.
    ClearDefaultButtons(this);
    for (QPushButton* button : findChildren<QPushButton*>())
    {
        button->setAccessibleName(QString());
    }
    // Server 2's heading (its label and line) goes below server 1's panels.
    QWidget* line2 = Control(Server2Traits().idAnchorLine);
    m_server1.SetSiteArea(Control(Server1Traits().idAnchorLine), Control(IDC_STATIC_SITES_2),
                          line2);
    m_server2.SetSiteArea(line2, nullptr, nullptr);

    ConnectServerButtons(m_server1);
    ConnectServerButtons(m_server2);
    const auto onClick = [this](int id, auto handler) {
        connect(qobject_cast<QAbstractButton*>(Control(id)), &QAbstractButton::clicked, this,
                handler);
    };
    onClick(IDC_BUTTON_BROWSE_SERVER, [this] { OnBrowseServer(); });
    onClick(IDC_BUTTON_BROWSE_SNC, [this] { OnBrowseSnc(); });
    onClick(IDC_BUTTON_SHOW_LOG, [this] { OnShowLog(); });
    onClick(IDC_BUTTON_GET_PROJECT_INFO,
            [this]
            {
                UpdateData(true);
                m_server1.OnGetProjectInfo();
            });

    OnInitDialog();
    m_dispatch1.Attach();
    m_dispatch2.Attach();
}

// Members are destroyed in reverse order, so the dispatches and m_target are gone before m_svc1
// and m_svc2. Detaching first keeps a late event from reaching a destroyed dispatch. DeleteSites
// is repeated here for a dialog that is destroyed without passing through reject().
CCorvaneDlg::~CCorvaneDlg()
{
    // The controls still deliver events while they stop their servers.
    m_dispatch1.Detach();
    m_dispatch2.Detach();
    m_server1.DeleteSites();
    m_server2.DeleteSites();
}

QWidget* CCorvaneDlg::Control(int id) const
{
    return m_controls.at(id);
}

void CCorvaneDlg::ConnectServerButtons(CServerPanel& server)
{
    const ServerTraits& traits = server.Traits();
    // Every button first reads the fields.
    const auto onClick = [this](int id, auto action)
    {
        connect(qobject_cast<QAbstractButton*>(Control(id)), &QAbstractButton::clicked, this,
                [this, action]
                {
                    UpdateData(true);
                    action();
                });
    };
    const int nServer = traits.nServer;
    // Only a start reads the port: a port field that refuses its text stops that
    // alone.
    onClick(traits.idStartStop,
            [this, &server, id = traits.idStartStop]
            {
                if (server.m_bStarted == 0 && !ExchangePort(server, true))
                {
                    return;
                }
                server.OnStartStop(m_strServerPath);
                SetCaption(id, server.StartStopCaption());
            });
    onClick(traits.idMonitor,
            [this, &server, id = traits.idMonitor]
            {
                server.OnMonitor();
                SetCaption(id, server.MonitorCaption());
            });
    onClick(traits.idBrowseProject,
            [this, &server]
            {
                if (server.OnBrowseProject())
                {
                    UpdateData(false);
                }
            });
    onClick(traits.idConnect, [&server] { server.OnConnect(); });
    onClick(traits.idLoadProject, [&server] { server.OnLoadProject(); });
    onClick(traits.idInitSiteEnv,
            [this, &server, nServer] { server.OnInitSiteEnv(nServer == 1 ? &m_snGen : nullptr); });
    onClick(traits.idDoJob, [&server] { server.OnDoJobHint(); });
    onClick(traits.idDisconnect, [&server] { server.OnDisconnect(); });
}

void CCorvaneDlg::showEvent(QShowEvent* event)
{
    CScrollDialog::showEvent(event);
    CreateServiceControls();
}

// Each control is made hidden in the dialog's window, where the template places it;
// a control already made (by a call before the first show) stays where it is.
void CCorvaneDlg::CreateServiceControls()
{
    for (CServerPanel* server : {&m_server1, &m_server2})
    {
        QWidget* placeholder = Control(server->Traits().idSvc);
        QWidget* window = placeholder->window();
        const QPoint origin = placeholder->mapTo(window, QPoint(0, 0));
        server->Svc().Create(ControlPlace{.window = static_cast<std::uintptr_t>(window->winId()),
                                          .x = origin.x(),
                                          .y = origin.y(),
                                          .width = placeholder->width(),
                                          .height = placeholder->height(),
                                          .initialState = {}});
    }
}

void CCorvaneDlg::SetCaption(int id, const char* pszCaption)
{
    qobject_cast<QAbstractButton*>(Control(id))->setText(QString::fromUtf8(pszCaption));
}

void CCorvaneDlg::OnInitDialog()
{
    // No extensible system menu here: the About item is in the dialog's context menu.
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    auto* about = new QAction(QStringLiteral("关于 Corvane(&A)..."), this);
    connect(about, &QAction::triggered, this, [this] { OnSysCommand(IDM_ABOUTBOX); });
    addAction(separator);
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    m_config.ReadDemoConfig(m_strConfigPath);
    setWindowIcon(ProgramIcon(QStringLiteral("corvane")));
    InitScrollBars();
    m_dlgLog.Create(this);
    if (const std::string place = SettingsPlaceLine(m_strConfigPath, "corvane"); !place.empty())
    {
        PostLogLine(&m_dlgLog, 2, place);
    }

    m_server1.m_strProjPath = m_config.Svc1ProjPath;
    m_server2.m_strProjPath = m_config.Svc2ProjPath;
    m_strServerPath = m_config.ServerPath;
    m_server1.m_strSites = m_config.Svc1SitesToConnect;
    m_server1.m_nPort = Server1Traits().nDefaultPort;
    m_server2.m_strSites = m_config.Svc2SitesToConnect;
    m_server2.m_nPort = Server2Traits().nDefaultPort;
    UpdateData(false);
    ExchangePort(m_server1, false);
    ExchangePort(m_server2, false);
}

void CCorvaneDlg::DoDataExchange(bool bSaveAndValidate)
{
    ExchangePath(Control(IDC_EDIT_SERVER_PATH), m_strServerPath, bSaveAndValidate);
    for (CServerPanel* server : {&m_server1, &m_server2})
    {
        const ServerTraits& traits = server->Traits();
        ExchangePath(Control(traits.idProjPath), server->m_strProjPath, bSaveAndValidate);
        ExchangeText(Control(traits.idSites), server->m_strSites, bSaveAndValidate);
        ExchangeCheck(Control(traits.idDemo), server->m_bDemo, bSaveAndValidate);
        ExchangeControl(traits.idSvc, server->Svc());
    }
    ExchangePath(Control(IDC_EDIT_SNC_PATH), m_snGen.strSncPath, bSaveAndValidate);
    ExchangeCheck(Control(IDC_CHECK_USE_SN_GEN), m_snGen.bUseSnGen, bSaveAndValidate);
}

bool CCorvaneDlg::ExchangePort(CServerPanel& server, bool bSaveAndValidate)
{
    const ServerTraits& traits = server.Traits();
    return ExchangeUInt(Control(traits.idPort), server.m_nPort, bSaveAndValidate, traits.portLabel,
                        kMaxPort);
}

void CCorvaneDlg::SaveSettingsOnClose()
{
    UpdateData(true);
    m_config.ServerPath = m_strServerPath;
    for (CServerPanel* server : {&m_server1, &m_server2})
    {
        const ServerTraits& traits = server->Traits();
        m_config.*traits.pProjPath = server->m_strProjPath;
        m_config.*traits.pSitesToConnect = server->m_strSites;
    }
    m_config.WriteDemoConfig(m_strConfigPath);
}

void CCorvaneDlg::OnBrowseServer()
{
    UpdateData(true);
    // Programs here carry no ".exe", so every file can be chosen too.
    const std::optional<std::string> path = PickOpenFile(
        this, "Orvanta EXE(*.exe)|*.exe|所有文件(*.*)|*.*||", {}, true, m_strServerPath);
    if (!path)
    {
        return;
    }
    m_strServerPath = *path;
    m_config.ServerPath = *path;
    m_config.WriteDemoConfig(m_strConfigPath);
    UpdateData(false);
}

void CCorvaneDlg::OnBrowseSnc()
{
    UpdateData(true);
    const std::optional<std::string> path =
        PickOpenFile(this, "SNC(*.snc)|*.snc||", {}, true, m_snGen.strSncPath);
    if (!path)
    {
        return;
    }
    m_snGen.strSncPath = *path;
    UpdateData(false);
}

void CCorvaneDlg::OnShowLog()
{
    if (m_dlgLog.IsWindowVisible())
    {
        m_dlgLog.ShowWindow(false);
        SetCaption(IDC_BUTTON_SHOW_LOG, "显示日志窗口");
    }
    else
    {
        m_dlgLog.ShowWindow(true);
        SetCaption(IDC_BUTTON_SHOW_LOG, "关闭日志窗口");
    }
}

void CCorvaneDlg::OnWindowMessage(WindowMessage& msg)
{
    switch (msg.message)
    {
    case WM_SVC1_PROGRESS:
        OnServerProgress(Server1Traits().idProgress, msg.wParam, msg.lParam);
        break;
    case WM_SVC2_PROGRESS:
        OnServerProgress(Server2Traits().idProgress, msg.wParam, msg.lParam);
        break;
    case WM_CUSTOM_UID:
        ReportCustomUid(&m_dlgLog, this, msg.payload,
                        Server(static_cast<int>(msg.lParam)).Traits().logPrefix);
        break;
    case WM_CUSTOM_MARGIN:
        ReportCustomMargin(&m_dlgLog, msg.payload,
                           Server(static_cast<int>(msg.lParam)).Traits().logPrefix);
        break;
    default:
        break;
    }
}

void CCorvaneDlg::OnServerProgress(int idProgress, std::uintptr_t current, std::intptr_t total)
{
    auto* progress = qobject_cast<QProgressBar*>(Control(idProgress));
    progress->setRange(0, 100);
    // The bar counts percent, so its range is set before the value, which Qt ignores when out of
    // range. The casts keep the low 32 bits: a total of 3000000000 that arrived as -1294967296 is
    // read as 3000000000 again.
    progress->setValue(
        ProgressPercent(static_cast<std::uint32_t>(current), static_cast<std::uint32_t>(total)));
}

void CCorvaneDlg::OnSysCommand(int nID)
{
    if ((nID & ~0xF) != IDM_ABOUTBOX)
    {
        return;
    }
    QDialog about(this);
    const std::map<int, QWidget*> controls = BuildDialog(&about, CorvaneAboutTemplate());
    PlaceDialogIcon(about, CorvaneAboutTemplate(), IDR_MAINFRAME);
    connect(qobject_cast<QAbstractButton*>(controls.at(IDC_BUTTON_ABOUT_OK)),
            &QAbstractButton::clicked, &about, &QDialog::accept);
    ExecOwnerModal(about);
}

void CCorvaneDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter ends typing in a field, never the program and its servers.
        break;
    case Qt::Key_Escape:
        reject();
        break;
    default:
        CScrollDialog::keyPressEvent(event);
        break;
    }
}

// While a site's job runs the operator is asked first, since closing stops its
// server under it; a close request while the question is open does nothing.
void CCorvaneDlg::reject()
{
    if (m_bAskingToQuit)
    {
        return;
    }
    if (!m_bClosed && (m_server1.IsJobRunning() || m_server2.IsJobRunning()))
    {
        m_bAskingToQuit = true;
        const bool bQuit = ConfirmQuitWhileBusy(this);
        m_bAskingToQuit = false;
        if (!bQuit)
        {
            return;
        }
    }
    if (!m_bClosed)
    {
        m_bClosed = true;
        SaveSettingsOnClose();
        m_server1.DeleteSites();
        m_server2.DeleteSites();
        m_server1.StopOnClose();
        m_server2.StopOnClose();
    }
    CScrollDialog::reject();
}
