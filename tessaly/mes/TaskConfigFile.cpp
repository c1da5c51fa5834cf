#include "tessaly/mes/TaskConfigFile.h"

#include "common/platform/Cp936Codec.h"
#include "common/toolkit/NativePath.h"
#include "common/toolkit/Prompt.h"
#include "tessaly/taskfile/TaskFile.h"

namespace
{

// Converts every text of `from` into `to` with `convert`; false at the first text
// that does not convert, with the texts before it converted and the rest empty.
template <typename From, typename To>
bool ConvertTexts(const From& from, To& to, CodecResult (*convert)(std::string_view))
{
    bool ok = true;
    const auto text = [&](const std::string& source, std::string& target)
    {
        if (!ok)
        {
            return;
        }
        CodecResult converted = convert(source);
        ok = converted.ok;
        if (ok)
        {
            target = std::move(converted.text);
        }
    };
    text(from.strServerPath, to.strServerPath);
    text(from.strChipName, to.strChipName);
    text(from.strAdapterName, to.strAdapterName);
    text(from.strDataFile, to.strDataFile);
    for (const auto& row : from.params)
    {
        if (!ok)
        {
            break;
        }
        typename decltype(to.params)::value_type converted;
        text(row.strField, converted.strField);
        text(row.strNameValue, converted.strNameValue);
        if (ok)
        {
            to.params.push_back(std::move(converted));
        }
    }
    text(from.strProjectFile, to.strProjectFile);
    text(from.strPartitionTable, to.strPartitionTable);
    text(from.strJsonFile, to.strJsonFile);
    return ok;
}

template <typename From, typename To> void CopyNumbers(const From& from, To& to)
{
    to.nTaskCount = from.nTaskCount;
    to.nFuncMode = from.nFuncMode;
    to.nParamCount = from.nParamCount;
    to.bLoadDirect = from.bLoadDirect;
    to.bCreateWithJson = from.bCreateWithJson;
}

void ShowWrongMagic(void* owner)
{
    ShowMessageBox(static_cast<QWidget*>(owner), "打开的不是Quendry的Task配置");
}

} // namespace

int SaveTaskConfig(const std::string& path, const TaskConfig& task)
{
    TaskFileRecord record;
    CopyNumbers(task, record);
    // A text that code page 936 cannot hold would come back changed: nothing is
    // written, as for a file that cannot be created.
    if (!ConvertTexts(task, record, &Utf8ToCp936))
    {
        return -2;
    }
    return WriteTaskFile(path, record);
}

int LoadTaskConfig(const std::string& path, TaskConfig& task, QWidget* pPromptOwner)
{
    TaskFileRecord record;
    const int result = ReadTaskFile(path, record, &ShowWrongMagic, pPromptOwner);
    // Nothing was read from a file that could not be opened or taken in.
    if (result == -2 || result == -3)
    {
        return result;
    }
    CopyNumbers(record, task);
    // Bytes that are not code page 936 are damaged data.
    const bool converted = ConvertTexts(record, task, &Cp936ToUtf8);
    for (std::string* path : {&task.strServerPath, &task.strDataFile, &task.strProjectFile,
                              &task.strPartitionTable, &task.strJsonFile})
    {
        *path = NativePath(*path);
    }
    if (!converted && result == 0)
    {
        return -1;
    }
    return result;
}
