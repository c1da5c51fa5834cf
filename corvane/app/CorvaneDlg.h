#pragma once

#include "common/log/DlgLog.h"
#include "corvane/app/DemoConfig.h"
#include "corvane/app/ServerPanel.h"
#include "corvane/control/Vxsvc.h"

#include <QDialog>

#include <map>
#include <string>

// Corvane's main dialog: the shared server path, the two server sections with
// their service control instances, and the log window. What the buttons do lives
// in the server panels.
class CCorvaneDlg : public QDialog
{
    Q_OBJECT
public:
    // `strConfigPath`: the settings file read at initialisation.
    explicit CCorvaneDlg(QWidget* parent = nullptr, std::string strConfigPath = DemoConfigPath());

    CDlgLog& Log() { return m_dlgLog; }
    // Server 1 or 2.
    CServerPanel& Server(int nServer) { return nServer == 1 ? m_server1 : m_server2; }

    // Closing: stops started servers, server 1 first, then closes.
    void reject() override;

private:
    void OnInitDialog();
    void DoDataExchange(bool bSaveAndValidate);
    void UpdateData(bool bSaveAndValidate) { DoDataExchange(bSaveAndValidate); }
    void OnStartStop(int nServer);
    QWidget* Control(int id) const;

    std::string m_strConfigPath;
    DemoConfig m_config;
    std::string m_strServerPath;
    CDlgLog m_dlgLog;
    CVxsvc m_svc1;
    CVxsvc m_svc2;
    CServerPanel m_server1;
    CServerPanel m_server2;
    std::map<int, QWidget*> m_controls;
};
