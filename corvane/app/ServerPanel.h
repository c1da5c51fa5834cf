#pragma once

#include <cstdint>
#include <string>

class CVxsvc;
class QWidget;

// One server's section of the main dialog without its widgets: the server's state
// and what its buttons do with its service control. Talks to the operator only
// through the prompt hook.
class CServerPanel
{
public:
    CServerPanel(CVxsvc& svc, QWidget* pPromptOwner);

    CServerPanel(const CServerPanel&) = delete;
    CServerPanel& operator=(const CServerPanel&) = delete;

    // The start/stop button: starts the server program `strServerPath` with this
    // panel's port and demo mode, or stops the started server.
    void OnStartStop(const std::string& strServerPath);

    // Closing the dialog: stops a started server; the result is not looked at and
    // the flag stays.
    void StopOnClose();

    // The start/stop button's caption for the current state.
    const char* StartStopCaption() const;

    CVxsvc& Svc() { return m_svc; }

    int m_bStarted = 0;
    int m_bProjectLoaded = 0;
    int m_bMonitor = 0;
    std::uint32_t m_nPort = 0;
    int m_bDemo = 0;

private:
    void StartServer(const std::string& strServerPath);
    void StopServer();

    CVxsvc& m_svc;
    QWidget* m_pPromptOwner;
};
