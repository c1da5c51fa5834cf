#include "tessaly/mes/ProjectSteps.h"

#include "common/toolkit/Prompt.h"
#include "tessaly/mes/LibraryText.h"
#include "tessaly/mes/MesSession.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{

constexpr int kResultPollMs = 300;
constexpr std::size_t kResultBufferSize = 64;

} // namespace

int CProjectSteps::SetProjectParameters(const TaskConfig& task)
{
    const CBrenlowApi& api = m_session.m_api;
    for (const TaskParam& row : task.params)
    {
        const std::optional<std::string> field = Utf8ToLibraryText(row.strField);
        const std::optional<std::string> nameValue = Utf8ToLibraryText(row.strNameValue);
        const bool accepted = field && nameValue && api.m_pfnSetProjectParameter != nullptr &&
                              api.m_pfnSetProjectParameter(field->c_str(), nameValue->c_str()) != 0;
        if (!accepted)
        {
            ShowMessageBox(m_session.PromptOwner(),
                           "设置工程参数错误 " + row.strField + ":" + row.strNameValue);
            return -1;
        }
    }
    return 0;
}

int CProjectSteps::CreateProject(const TaskConfig& task, const char* dataOrJson)
{
    const CBrenlowApi& api = m_session.m_api;
    const std::optional<std::string> project = Utf8ToLibraryText(task.strProjectFile);
    const std::optional<std::string> chipAndAdapter =
        Utf8ToLibraryText("{" + task.strChipName + "}{" + task.strAdapterName + "}");
    if (!project || !chipAndAdapter || api.m_pfnCreateProject == nullptr)
    {
        return -1;
    }
    return api.m_pfnCreateProject(project->c_str(), chipAndAdapter->c_str(), dataOrJson,
                                  task.nTaskCount, task.nFuncMode) == 1
               ? 0
               : -1;
}

int CProjectSteps::CreateProjectDirect(const TaskConfig& task)
{
    const std::optional<std::string> dataFile = Utf8ToLibraryText(task.strDataFile);
    return dataFile ? CreateProject(task, dataFile->c_str()) : -1;
}

int CProjectSteps::CreateProjectFromJson(const TaskConfig& task, const std::string& jsonFile)
{
    // Paths are UTF-8 on every platform, not the system's narrow code page.
    QFile file(QString::fromStdString(jsonFile));
    if (!file.open(QIODevice::ReadOnly))
    {
        ShowMessageBox(m_session.PromptOwner(), "打开Json文件失败，请确定文件是否存在");
        return -1;
    }
    const qint64 length = file.size();
    std::unique_ptr<char[]> text =
        length < 0 ? nullptr : NewLibraryBuffer(static_cast<std::size_t>(length) + 1);
    if (!text)
    {
        return -1;
    }
    qint64 read = 0;
    while (read < length)
    {
        const qint64 n = file.read(text.get() + read, length - read);
        if (n <= 0)
        {
            break;
        }
        read += n;
    }
    return CreateProject(task, text.get());
}

int CProjectSteps::WaitCommandResult()
{
    const CBrenlowApi& api = m_session.m_api;
    for (;;)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(kResultPollMs));
        char buffer[kResultBufferSize] = {};
        if (api.m_pfnGetResult == nullptr ||
            api.m_pfnGetResult(buffer, static_cast<int>(kResultBufferSize)) != 1)
        {
            return -1;
        }
        const std::string text = BufferText(buffer, kResultBufferSize);
        if (text.find("OK") != std::string::npos)
        {
            return 1;
        }
        if (text.find("ERROR") != std::string::npos)
        {
            ShowMessageBox(m_session.PromptOwner(), "命令执行失败 " + LibraryTextToUtf8(text));
            return 0;
        }
    }
}

int CProjectSteps::ShowChecksum()
{
    const CBrenlowApi& api = m_session.m_api;
    unsigned long long value = 0;
    if (api.m_pfnGetChecksum == nullptr || api.m_pfnGetChecksum(&value) != 1)
    {
        return -1;
    }
    char line[96];
    std::snprintf(line, sizeof line, "当前校验值: 0x%llX, 目标校验值: 0x%llX", value, 0ULL);
    m_session.Log(line);
    return 0;
}

int CProjectSteps::CreateProjectStep(const TaskConfig& task)
{
    const CBrenlowApi& api = m_session.m_api;
    if (api.m_pfnCheckService != nullptr)
    {
        api.m_pfnCheckService();
    }
    return MakeProject(task, false);
}

int CProjectSteps::MakeProjectInSequence(const TaskConfig& task)
{
    return MakeProject(task, true);
}

int CProjectSteps::MakeProject(const TaskConfig& task, bool inSequence)
{
    const CBrenlowApi& api = m_session.m_api;
    int result = -1;
    if (task.bCreateWithJson != 0)
    {
        m_session.Log("使用Json文件传递档案加载信息...");
        m_session.Log("创建工程...");
        result = CreateProjectFromJson(task, task.strJsonFile);
    }
    else
    {
        if (!task.strPartitionTable.empty())
        {
            m_session.Log("设置分区表文件...");
            const std::optional<std::string> table = Utf8ToLibraryText(task.strPartitionTable);
            if (!table || api.m_pfnLoadPartitionTable == nullptr ||
                api.m_pfnLoadPartitionTable(table->c_str()) == 0)
            {
                m_session.Log("设置分区表文件失败");
                return -1;
            }
            m_session.Log("设置分区表文件成功");
        }
        m_session.Log("设置工程参数...");
        if (SetProjectParameters(task) != 0)
        {
            // The sequence goes without the line: the box has already said it.
            if (!inSequence)
            {
                m_session.Log("设置工程参数失败");
            }
            return -1;
        }
        m_session.Log("设置工程参数成功");
        m_session.Log("创建工程...");
        result = CreateProjectDirect(task);
    }

    if (result != 0)
    {
        m_session.Log("请求创建工程失败");
        return -1;
    }
    if (WaitCommandResult() != 1)
    {
        m_session.Log("创建工程失败");
        return -1;
    }
    m_session.Log("创建工程成功");
    if (ShowChecksum() != 0)
    {
        m_session.Log("校验值不匹配");
        return inSequence ? 0 : -1;
    }
    return 0;
}

int CProjectSteps::LoadProjectStep(const TaskConfig& task)
{
    const CBrenlowApi& api = m_session.m_api;
    const std::optional<std::string> project = Utf8ToLibraryText(task.strProjectFile);
    int result = 0;
    if (m_session.m_bLoadDirect)
    {
        m_session.Log("直接加载工程...");
        const std::string modeName = FuncModeName(task.nFuncMode);
        if (project && api.m_pfnLoadProjectWithLot != nullptr)
        {
            result =
                api.m_pfnLoadProjectWithLot(project->c_str(), modeName.c_str(), task.nTaskCount);
        }
    }
    else
    {
        m_session.Log("加载工程...");
        if (project && api.m_pfnLoadProject != nullptr)
        {
            result = api.m_pfnLoadProject(project->c_str());
        }
    }
    if (result != 1)
    {
        m_session.Log("请求加载工程失败");
        return -1;
    }
    if (WaitCommandResult() != 1)
    {
        return -1;
    }
    m_session.Log("加载工程成功");
    return 1;
}
