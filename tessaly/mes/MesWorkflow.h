#pragma once

#include "tessaly/mes/BrenlowApi.h"
#include "tessaly/mes/TaskConfig.h"

#include <string>
#include <string_view>

class CDlgLog;
class QWidget;

// The MES workflow state and operations that Tessaly's main dialog owns: the
// library binding, the current task and the options that steer the steps. It
// talks to the operator only through the log window and the prompt hook, so it
// runs without a dialog as well.
class CMesWorkflow
{
public:
    // `pLog` receives every log line; `pPromptOwner` owns the message boxes.
    CMesWorkflow(CDlgLog* pLog, QWidget* pPromptOwner);

    CMesWorkflow(const CMesWorkflow&) = delete;
    CMesWorkflow& operator=(const CMesWorkflow&) = delete;

    // Binds (again) the library of m_task.strServerPath. 0 when bound, -1 when not.
    int BindLibrary();

    // Binds the library of m_strServerPath and starts the server, then registers
    // the callback and hands over the automation task data as the options say.
    // 0 when the server started, -1 when binding or starting failed.
    int StartServer();

    // Closes the server and logs the outcome.
    void StopServer();

    // Stops the server through the binding when that is bound, without logging:
    // the last step of closing the dialog.
    void StopServiceOnClose();

    // The ServerMsgProc registered with the library; `user` is the workflow.
    static int OnServerMessage(void* user, const char* type, const char* data);

    CBrenlowApi m_api;
    TaskConfig m_task;
    std::string m_strServerPath;
    bool m_bNoProgrammer = false;
    bool m_bUseCallback = false;
    bool m_bAutoInitAutomation = false;
    std::string m_strAutoTaskText; // UTF-8; passed on in code page 936

private:
    void Log(std::string_view text) const;
    void InitAutomationTaskData();

    CDlgLog* m_pLog = nullptr;
    QWidget* m_pPromptOwner = nullptr;
};
