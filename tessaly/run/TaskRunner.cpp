#include "tessaly/run/TaskRunner.h"

#include "common/console/RunOutput.h"
#include "tessaly/mes/TaskConfigFile.h"

#include <string>

namespace
{

// The loader's codes as a reason.
std::string TaskFileProblem(int code)
{
    switch (code)
    {
    case -2:
        return "it cannot be opened";
    case -3:
        return "it is larger than the 1 MiB a task file may hold";
    case -4:
        return "it is not a task file";
    default:
        return "its data are damaged or cut short";
    }
}

} // namespace

CTaskRunner::CTaskRunner(const RunOptions& options, CRunOutput& output)
    : m_options(options), m_output(output)
{
    m_workflow.m_lineSink = [this](std::string_view text) { m_output.LogLine(text); };
    m_previousHandler =
        SetPromptHandler([this](const PromptRequest& request) { return Answer(request); });
}

CTaskRunner::~CTaskRunner()
{
    // The handler captured `this`, so it has to go before the object does. Members are destroyed
    // after this body, so a prompt raised while m_workflow goes down already reaches the earlier
    // handler.
    SetPromptHandler(m_previousHandler);
}

PromptAnswer CTaskRunner::Answer(const PromptRequest& request)
{
    // The only questions of the one-click path are the eMMC prompts, asked only
    // when an answer was given for them.
    if (request.kind == PromptKind::Question && m_options.emmcAnswer)
    {
        const bool ok = *m_options.emmcAnswer;
        m_output.PromptLine(request.text + (ok ? " (answered OK)" : " (answered Cancel)"));
        return PromptAnswer{ok, {}};
    }
    // Everything else, a question without emmcAnswer included, is logged and gets a
    // default-constructed answer.
    m_output.PromptLine(request.text);
    return {};
}

std::optional<int> CTaskRunner::Start()
{
    TaskConfig& task = m_workflow.m_task;
    task = TaskConfig{};
    const int loaded = LoadTaskConfig(m_options.strTaskFile, task, nullptr);
    if (loaded != 0)
    {
        m_output.RunnerLine("The task file " + m_options.strTaskFile +
                            " cannot be read: " + TaskFileProblem(loaded) + ".");
        return kRunBadInput;
    }
    // Only an explicit --make is refused; left unset, ApplyOptions turns making off for such a
    // task.
    if (m_options.make.value_or(false) && task.bLoadDirect != 0)
    {
        m_output.RunnerLine("The task loads a project that is already made, so --make cannot be "
                            "used with it.");
        return kRunBadInput;
    }
    // The options go in first because CheckTask reads the task as changed here: with nParamCount 2
    // and three rows, a blank third row is already gone and cannot fail the check. BindLibrary
    // runs only once the check has passed.
    ApplyOptions();
    if (!CheckTask() || m_workflow.BindLibrary() != 0)
    {
        return kRunFailed;
    }
    if (m_workflow.PostCommand(WM_WORK_ONECLICK) != 1)
    {
        m_output.RunnerLine("The worker thread for the one-click test could not be started.");
        return kRunFailed;
    }
    return std::nullopt;
}

void CTaskRunner::ApplyOptions()
{
    TaskConfig& task = m_workflow.m_task;
    // The dialog shows the first nParamCount rows and sends what it shows.
    if (task.nParamCount >= 0 && static_cast<std::size_t>(task.nParamCount) < task.params.size())
    {
        task.params.resize(static_cast<std::size_t>(task.nParamCount));
    }
    if (m_options.serverFolder)
    {
        task.strServerPath = *m_options.serverFolder;
    }
    m_workflow.m_strServerPath = task.strServerPath;
    m_workflow.m_strProjectFile = task.strProjectFile;
    m_workflow.m_bLoadDirect = task.bLoadDirect != 0;
    m_workflow.m_bMakeProject = m_options.make.value_or(task.bLoadDirect == 0);
    m_workflow.m_bLoadProject = m_options.load.value_or(true);
    m_workflow.m_bRunTask = m_options.run.value_or(true);
    m_workflow.m_bUseCallback = m_options.bCallback;
    m_workflow.m_bStatusJson = m_options.bJsonStatus;
    m_workflow.m_bProgrammerInfo = m_options.bProgrammerInfo;
    m_workflow.m_bProgrammerJson = m_options.bProgrammerJson;
    m_workflow.m_bSaveReport = m_options.bSaveReport;
    m_workflow.m_bEmmc = m_options.emmcAnswer.has_value();
    m_workflow.SetLibraryConvention(m_options.strConvention);
}

bool CTaskRunner::CheckTask()
{
    const TaskConfig& task = m_workflow.m_task;
    for (const TaskParam& row : task.params)
    {
        if (row.strField.empty() || row.strNameValue.empty())
        {
            ShowMessageBox(nullptr,
                           "工程参数设置表中的\"属性域\"或者\"属性名+属性值\"部分不能为空，"
                           "请修改!");
            return false;
        }
    }
    // The test looks at bLoadDirect and not at m_bMakeProject, so the path is required even when
    // the making step is switched off.
    if (task.bLoadDirect == 0 && task.strProjectFile.empty())
    {
        ShowMessageBox(nullptr, "请选择工程文件保存路径!");
        return false;
    }
    return true;
}

void CTaskRunner::Stop(const std::function<void()>& whileWaiting)
{
    m_bStopped = true;
    m_output.RunnerLine("Stop requested: ending the one-click test, then closing the server.");
    m_workflow.StopTask(whileWaiting);
    StopServer();
}

void CTaskRunner::StopServer()
{
    m_workflow.StopServiceOnClose();
    m_output.RunnerLine("The server was stopped.");
}

int CTaskRunner::Result() const
{
    if (m_bStopped || !m_workflow.m_bSequenceCompleted)
    {
        return kRunFailed;
    }
    // The run also ends, as a success for the dialog, when the status cannot be
    // read; only the counts it logged tell whether the task count was reached.
    const std::int32_t target = m_workflow.m_task.nTaskCount;
    if (m_workflow.m_bRunTask && m_workflow.m_nLoggedPass < target)
    {
        m_output.RunnerLine("The production run ended before " + std::to_string(target) +
                            " devices passed.");
        return kRunFailed;
    }
    if (m_workflow.m_bRunTask && m_workflow.m_bSaveReport && m_workflow.m_bReportFailed)
    {
        m_output.RunnerLine("The production report was not saved.");
        return kRunFailed;
    }
    return kRunSucceeded;
}
