#pragma once

#include "tessaly/mes/MesSession.h"
#include "tessaly/mes/TaskConfig.h"
#include "tessaly/mes/WorkThread.h"

#include <cstdint>
#include <functional>

class CDlgLog;
class QWidget;

// The commands that the worker thread runs, one per thread.
inline constexpr std::uint32_t WM_WORK_ONECLICK = 0x701;
inline constexpr std::uint32_t WM_WORK_RUNTASK = 0x702;
inline constexpr std::uint32_t WM_WORK_REPEATSTART = 0x703;

// The MES workflow that Tessaly's main dialog owns: the session's state and server
// operations, and the worker thread that runs the project steps, the production run
// and the one-click sequence (classes of their own that work on the session).
class CMesWorkflow : public CMesSession
{
public:
    // `pLog` receives every log line; `pPromptOwner` owns the message boxes.
    CMesWorkflow(CDlgLog* pLog, QWidget* pPromptOwner) : CMesSession(pLog, pPromptOwner) {}

    // Ends the worker before the session releases the library it uses.
    ~CMesWorkflow();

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

private:
    // The worker's task, copied from m_task when a command is posted.
    TaskConfig m_workerTask;

    // Last, so that it ends before the binding it uses is released.
    CWorkThread m_workThread;
};
