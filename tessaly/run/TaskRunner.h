#pragma once

#include "tessaly/mes/MesWorkflow.h"
#include "tessaly/run/RunOptions.h"

#include "common/toolkit/Prompt.h"

class CRunOutput;

// Exit codes of tessaly-run.
inline constexpr int kRunSucceeded = 0;
inline constexpr int kRunFailed = 1;
inline constexpr int kRunBadInput = 2;

// One one-click test from a task file, without any window: the workflow gets the
// task and the choices as the main dialog gives them, the same checks run before
// the command is posted, and the prompts are answered from the options.
class CTaskRunner
{
public:
    CTaskRunner(const RunOptions& options, CRunOutput& output);
    // Restores the prompt handler that was installed before.
    ~CTaskRunner();

    CTaskRunner(const CTaskRunner&) = delete;
    CTaskRunner& operator=(const CTaskRunner&) = delete;

    // Reads the task, checks it, binds the library and posts the one-click command.
    // The exit code when the run ends before the command, else nothing.
    std::optional<int> Start();

    bool IsRunning() const { return m_workflow.IsWorkerBusy(); }

    // The stop request, then the server stopped, as on closing the dialog.
    // `whileWaiting` is called every few milliseconds until the command has ended.
    void Stop(const std::function<void()>& whileWaiting);

    // Stops the server, also under a step that is still waiting for it.
    void StopServer();

    // After the command has ended: the exit code of the run, with a note when the
    // run ended short of the task count.
    int Result() const;

private:
    PromptAnswer Answer(const PromptRequest& request);
    void ApplyOptions();
    bool CheckTask();

    RunOptions m_options;
    CRunOutput& m_output;
    CMesWorkflow m_workflow{nullptr, nullptr};
    bool m_bStopped = false;
    PromptHandler m_previousHandler;
};
