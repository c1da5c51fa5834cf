#pragma once

#include "common/log/DlgLog.h"
#include "common/toolkit/WindowMessage.h"
#include "corvane/app/DemoConfig.h"
#include "corvane/app/ServerPanel.h"
#include "corvane/app/ServiceEventDispatch.h"
#include "corvane/control/Vxsvc.h"
#include "corvane/sites/ScrollDialog.h"

#include <map>
#include <string>

class QKeyEvent;

// Corvane's main dialog: the shared server path, the two server sections with
// their service control instances, the site panels under them and the log
// window. What the buttons do lives in the server panels, what the controls'
// events do in the event dispatch; the dialog exchanges the fields and wires up.
class CCorvaneDlg : public CScrollDialog
{
    Q_OBJECT
public:
    // The About item's command.
    static constexpr int IDM_ABOUTBOX = 16;

    // `strConfigPath`: the settings file read at initialisation and written by the
    // browse and connect buttons.
    explicit CCorvaneDlg(QWidget* parent = nullptr, std::string strConfigPath = DemoConfigPath());
    ~CCorvaneDlg() override;

    CDlgLog& Log() { return m_dlgLog; }
    // Server 1 or 2.
    CServerPanel& Server(int nServer) { return nServer == 1 ? m_server1 : m_server2; }
    CServiceEventDispatch& Dispatch(int nServer)
    {
        return nServer == 1 ? m_dispatch1 : m_dispatch2;
    }
    WindowHandle Handle() const { return m_target.Handle(); }
    QWidget* Control(int id) const;

    // The system command of the About item (IDM_ABOUTBOX) opens the About box.
    void OnSysCommand(int nID);

    // The close box and Escape (Enter does nothing): while a site's job runs the
    // operator is asked first; then the settings are saved from the fields, site
    // panels of server 1 then server 2 go, started servers are stopped, server 1
    // first, and the dialog ends.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The first show makes both service controls inside the dialog's window, which
    // exists from then on.
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    // Every field but the ports, which only a start reads.
    void DoDataExchange(bool bSaveAndValidate);
    void UpdateData(bool bSaveAndValidate) { DoDataExchange(bSaveAndValidate); }
    // False when the port field holds no port (the field said so).
    bool ExchangePort(CServerPanel& server, bool bSaveAndValidate);
    void ConnectServerButtons(CServerPanel& server);
    // All five keys as the fields hold them, so that typed paths are kept.
    void SaveSettingsOnClose();
    void OnBrowseServer();
    void OnBrowseSnc();
    void OnShowLog();
    void OnWindowMessage(WindowMessage& msg);
    void OnServerProgress(int idProgress, std::uintptr_t current, std::intptr_t total);
    void SetCaption(int id, const char* pszCaption);
    void CreateServiceControls();

    std::string m_strConfigPath;
    DemoConfig m_config;
    std::string m_strServerPath;
    CDlgLog m_dlgLog;
    CVxsvc m_svc1;
    CVxsvc m_svc2;
    CServerPanel m_server1;
    CServerPanel m_server2;
    SnGenerator m_snGen; // m_strSncPath (IDC_EDIT_SNC_PATH), m_bUseSnGen (IDC_CHECK_USE_SN_GEN)
    CMessageTarget m_target;
    CServiceEventDispatch m_dispatch1;
    CServiceEventDispatch m_dispatch2;
    std::map<int, QWidget*> m_controls;
    bool m_bClosed = false;
    bool m_bAskingToQuit = false; // the question before closing is open
};
