#pragma once

#include "tessaly/mes/BrenlowApi.h"
#include "tessaly/mes/TaskConfig.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CDlgLog;
class QWidget;

// The MES state and the server operations that the project steps, the production
// run and the one-click sequence work on: the library binding, the current task,
// the options that steer the steps and the server callback. It talks to the
// operator only through the log window and the prompt hook, so it runs without a
// dialog as well. The worker commands that run those steps are CMesWorkflow's,
// above them.
class CMesSession
{
public:
    // `pLog` receives every log line; `pPromptOwner` owns the message boxes.
    CMesSession(CDlgLog* pLog, QWidget* pPromptOwner);

    // Releases the library while every member its callback may touch still exists.
    ~CMesSession();

    CMesSession(const CMesSession&) = delete;
    CMesSession& operator=(const CMesSession&) = delete;

    // Binds (again) the library of m_task.strServerPath. 0 when bound, -1 when not.
    int BindLibrary();

    // The settings' "LibraryConvention": "cdecl" or "stdcall" forces the convention by
    // which the library's callback returns; empty leaves it to what the library shows;
    // any other text is logged as such and left out.
    void SetLibraryConvention(const std::string& text);

    // Binds the library of m_strServerPath and starts the server, then registers
    // the callback and hands over the automation task data as the options say.
    // 0 when the server started, -1 when binding or starting failed.
    int StartServer();

    // Closes the server and logs the outcome.
    void StopServer();

    // Registers OnServerMessage with the library and logs the outcome.
    void RegisterCallback();

    // Stops the server through the binding when that is bound, without logging:
    // the last step of closing the dialog.
    void StopServiceOnClose();

    // The ServerMsgProc registered with the library; `user` is the session. Always 0.
    static int OnServerMessage(void* user, const char* type, const char* data);

    // One message of the server: "YieldChange" is logged and added to the sums,
    // "StatusChange" logged, "ShowLog" logged while m_bServerLogCallback is set;
    // types are compared without regard to case. -1 when a "YieldChange" text is
    // not JSON, else 0.
    int HandleServerMessage(const char* type, const char* data);

    // Posts one line to the log window and hands it to m_lineSink.
    void Log(std::string_view text) const;
    QWidget* PromptOwner() const { return m_pPromptOwner; }

    CBrenlowApi m_api;
    TaskConfig m_task;
    std::string m_strServerPath;
    std::string m_strProjectFile; // the report is saved beside it
    bool m_bNoProgrammer = false;
    bool m_bUseCallback = false; // counts come from the callback
    bool m_bAutoInitAutomation = false;
    std::string m_strAutoTaskText; // UTF-8; passed on in code page 936
    bool m_bLoadDirect = false;    // load an existing project with its mode and count
    bool m_bProgrammerInfo = false;
    bool m_bProgrammerJson = false; // programmer information as JSON
    bool m_bStatusJson = false;     // status as JSON
    bool m_bSaveReport = false;
    bool m_bMakeProject = false; // the one-click sequence's three steps
    bool m_bLoadProject = false;
    bool m_bRunTask = false;
    bool m_bEmmc = false;
    // Pause of each half of a repeated start cycle.
    int m_nRepeatPauseMs = 3000;

    // Written on one thread and read on others.
    std::atomic<bool> m_bStopRequested{false};
    std::atomic<bool> m_bServerLogCallback{false};
    std::atomic<std::int32_t> m_nCbTotal{0};
    std::atomic<std::int32_t> m_nCbPass{0};
    std::atomic<std::int32_t> m_nCbFail{0};
    // Whether the last one-click sequence reached its end with every chosen step done.
    std::atomic<bool> m_bSequenceCompleted{false};
    // Whether the last production run's report could not be got or written.
    std::atomic<bool> m_bReportFailed{false};
    // The passed count of the last count line a production run logged; -1 before one.
    std::atomic<std::int32_t> m_nLoggedPass{-1};

    // When set (before any command runs), also receives every log line, on the
    // thread that logs it.
    std::function<void(std::string_view)> m_lineSink;

private:
    void InitAutomationTaskData();

    CDlgLog* m_pLog = nullptr;
    QWidget* m_pPromptOwner = nullptr;
};
