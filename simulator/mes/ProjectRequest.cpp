#include "simulator/mes/ProjectRequest.h"

#include "simulator/core/JsonText.h"

namespace
{

bool Fail(std::string* error, const char* reason)
{
    if (error)
    {
        *error = reason;
    }
    return false;
}

// "{chip}{adapter}": two non-empty names in braces, nothing around them.
bool SplitChipAndAdapter(std::string_view text, std::string& chip, std::string& adapter)
{
    if (text.size() < 6 || text.front() != '{' || text.back() != '}')
    {
        return false;
    }
    const size_t middle = text.find("}{");
    if (middle == std::string_view::npos || text.find("}{", middle + 1) != std::string_view::npos)
    {
        return false;
    }
    chip = text.substr(1, middle - 1);
    adapter = text.substr(middle + 2, text.size() - middle - 3);
    return !chip.empty() && !adapter.empty() && chip.find_first_of("{}") == std::string::npos &&
           adapter.find_first_of("{}") == std::string::npos;
}

} // namespace

std::optional<std::vector<CDataFile>> CProjectRequest::DataFilesOf(std::string_view data,
                                                                   std::string* error)
{
    const size_t first = data.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
    {
        Fail(error, "no data file was given");
        return std::nullopt;
    }
    if (data[first] != '{')
    {
        return std::vector<CDataFile>{{std::string(data), 0}};
    }
    const auto root = ParseJsonText(data);
    if (!root)
    {
        Fail(error, "the data text is no valid JSON");
        return std::nullopt;
    }
    const Json::Value& list = (*root)["DataFiles"];
    if (!list.isArray() || list.empty())
    {
        Fail(error, "the JSON text has no list \"DataFiles\"");
        return std::nullopt;
    }
    std::vector<CDataFile> files;
    for (const Json::Value& entry : list)
    {
        const Json::Value& path = entry.isObject() ? entry["Path"] : entry;
        if (!path.isString() || path.asString().empty())
        {
            Fail(error, "an entry of \"DataFiles\" names no file");
            return std::nullopt;
        }
        files.push_back({path.asString(), 0});
    }
    return files;
}

std::optional<CProject> CProjectRequest::Parse(std::string_view chipAndAdapter,
                                               std::string_view data, int taskCount, int funcMode,
                                               std::string* error)
{
    CProject project;
    if (!SplitChipAndAdapter(chipAndAdapter, project.m_strChip, project.m_strAdapter))
    {
        Fail(error, "chip and adapter are not given as {chip}{adapter}");
        return std::nullopt;
    }
    if (funcMode < 1 || funcMode > 5)
    {
        Fail(error, "the function mode is not 1 to 5");
        return std::nullopt;
    }
    if (taskCount < 0)
    {
        Fail(error, "the task count is negative");
        return std::nullopt;
    }
    auto files = DataFilesOf(data, error);
    if (!files)
    {
        return std::nullopt;
    }
    project.m_dataFiles = std::move(*files);
    project.m_nFuncMode = funcMode;
    project.m_nTaskCount = taskCount;
    return project;
}
