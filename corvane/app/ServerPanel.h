#pragma once

#include "corvane/app/DemoConfig.h"
#include "corvane/app/ServerTraits.h"
#include "corvane/sites/SiteInfo.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CDlgLog;
class CDlgSite;
class CVxsvc;
class QWidget;

// Server 1's serial number generator settings, which its "InitSiteEnv" applies.
struct SnGenerator
{
    int bUseSnGen = 0;
    std::string strSncPath;
};

// One server's section of the main dialog without its widgets: the server's state,
// its connected sites and what its buttons do with its service control. Both
// sections are instances of this class; what differs is in its ServerTraits. It
// talks to the operator only through the prompt hook and the log window, so tests
// drive it with the dialog's fields or without them.
class CServerPanel
{
public:
    // `pDialog` owns the message boxes and becomes the parent of the site panels.
    // An empty `strConfigPath` keeps the settings in memory: nothing is written.
    CServerPanel(const ServerTraits& traits, CVxsvc& svc, QWidget* pDialog, CDlgLog* pLog,
                 DemoConfig& config, std::string strConfigPath);
    ~CServerPanel();

    CServerPanel(const CServerPanel&) = delete;
    CServerPanel& operator=(const CServerPanel&) = delete;

    // Where site panels go: under `pAnchor`; `pNextLabel` and `pNextLine` (the
    // next server's heading, may be null) are moved below them.
    void SetSiteArea(QWidget* pAnchor, QWidget* pNextLabel, QWidget* pNextLine);

    // The buttons. Each expects the fields already read into the members.
    void OnStartStop(const std::string& strServerPath);
    void OnMonitor();
    // True when a project file was chosen.
    bool OnBrowseProject();
    void OnConnect();
    // True when the server took the command; its outcome comes as an event.
    bool OnLoadProject();
    // `pSnGen`: server 1's generator settings; null for server 2. True when the
    // server took the command; its outcome comes as an event.
    bool OnInitSiteEnv(const SnGenerator* pSnGen);
    void OnDoJobHint();
    void OnDisconnect();
    void OnGetProjectInfo();

    // Closing the dialog: the site panels go, then a started server is stopped;
    // the result is not looked at and the flag stays.
    void DeleteSites();
    void StopOnClose();
    // A site of this server runs a job whose result has not arrived yet.
    bool IsJobRunning() const;

    // "SetSNStrategy" for server 1: 0 when nothing needed sending or the server
    // took it.
    std::int32_t SendSnStrategy(const SnGenerator& snGen);

    // The first site of this server's list with exactly this alias; null if none.
    SiteInfo* FindSite(const std::string& strAlias);
    CDlgSite* FindSitePanel(const std::string& strAlias);

    const char* StartStopCaption() const;
    const char* MonitorCaption() const;

    const ServerTraits& Traits() const { return m_traits; }
    CVxsvc& Svc() { return m_svc; }
    CDlgLog* Log() const { return m_pLog; }
    // A line for the log window, and for the line sink when one is set.
    void PostLog(std::uint8_t level, std::string_view text) const;
    QWidget* Dialog() const { return m_pDialog; }

    int m_bStarted = 0;
    int m_bProjectLoaded = 0;
    int m_bMonitor = 0;
    SiteList m_sites;
    std::string m_strProjPath;
    std::string m_strSites;
    std::uint32_t m_nPort = 0;
    int m_bDemo = 0;
    // Also receives every line this server logs, for a program without a window.
    std::function<void(std::string_view)> m_lineSink;

private:
    void StartServer(const std::string& strServerPath);
    void StopServer();
    void CreateSitePanels();
    void WriteConfig();
    void Message(const std::string& text) const;

    const ServerTraits& m_traits;
    CVxsvc& m_svc;
    QWidget* m_pDialog;
    CDlgLog* m_pLog;
    DemoConfig& m_config;
    std::string m_strConfigPath;
    QWidget* m_pAnchor = nullptr;
    QWidget* m_pNextLabel = nullptr;
    QWidget* m_pNextLine = nullptr;
};
