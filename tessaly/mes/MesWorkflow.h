#pragma once

#include "tessaly/mes/BrenlowApi.h"
#include "tessaly/mes/TaskConfig.h"
#include "tessaly/mes/WorkThread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CDlgLog;
class QWidget;

// The commands that the worker thread runs, one per thread.
inline constexpr std::uint32_t WM_WORK_ONECLICK = 0x701;
inline constexpr std::uint32_t WM_WORK_RUNTASK = 0x702;
inline constexpr std::uint32_t WM_WORK_REPEATSTART = 0x703;

// The MES workflow state and operations that Tessaly's main dialog owns: the
// library binding, the current task, the options that steer the steps, the
// worker thread and the server callback. It talks to the operator only through
// the log window and the prompt hook, so it runs without a dialog as well. The
// project steps, the production run and the one-click sequence are classes of
// their own that work on this state.
class CMesWorkflow
{
public:
    // `pLog` receives every log line; `pPromptOwner` owns the message boxes.
    CMesWorkflow(CDlgLog* pLog, QWidget* pPromptOwner);

    // Ends the worker, then releases the library while every member its callback
    // may touch still exists.
    ~CMesWorkflow();

    CMesWorkflow(const CMesWorkflow&) = delete;
    CMesWorkflow& operator=(const CMesWorkflow&) = delete;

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

    // Hands `message` (WM_WORK_...) to a new worker thread, which works on a copy of
    // m_task taken here, so that editing the inputs meanwhile cannot tear a text the
    // worker reads. Clears an earlier stop request first, so that a new command runs
    // until its own end. 1 when posted;
    // 0 when a worker command already runs (the command is dropped) or no thread
    // could be started.
    int PostCommand(std::uint32_t message);

    // The stop-task action: sets the stop request and waits until the worker has
    // ended, calling `whileWaiting` meanwhile (the dialog keeps its events going).
    void StopTask(const std::function<void()>& whileWaiting = {});

    // The programmer-information step: with m_bProgrammerInfo set, logs and reads
    // the information (as JSON when m_bProgrammerJson is set); otherwise asks the
    // operator to enable it first.
    void GetProgrammerInfo();

    // True while a worker command runs.
    bool IsWorkerBusy() const { return m_workThread.IsRunning(); }

    // The worker's WorkMsgProc; `user` is the workflow. Runs the command of the
    // message and returns -1, so that each thread ends after its first message.
    static int WorkerDispatch(WorkMessage message, void* user);

    // The ServerMsgProc registered with the library; `user` is the workflow. Always 0.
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
    // The worker's task, copied from m_task when a command is posted.
    TaskConfig m_workerTask;

    // Last, so that it ends before the binding it uses is released.
    CWorkThread m_workThread;
};
