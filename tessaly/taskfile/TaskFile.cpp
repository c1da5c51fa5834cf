#include "tessaly/taskfile/TaskFile.h"

#include "tessaly/taskfile/ByteBuffer.h"
#include "tessaly/taskfile/WholeFile.h"

#include <new>
#include <string_view>

namespace
{

constexpr std::string_view kMagic = "VXTK";

std::int32_t MagicValue()
{
    CByteBuffer buffer;
    buffer.AppendBytes(kMagic);
    std::int32_t value = 0;
    buffer.ReadInt(value);
    return value;
}

void BuildFile(CByteBuffer& buffer, const TaskFileRecord& task)
{
    buffer.AppendBytes(kMagic);
    buffer.AppendString(task.strServerPath);
    buffer.AppendString(task.strChipName);
    buffer.AppendString(task.strAdapterName);
    buffer.AppendString(task.strDataFile);
    buffer.AppendInt(task.nTaskCount);
    buffer.AppendInt(task.nFuncMode);
    buffer.AppendInt(task.nParamCount);
    for (const TaskFileRecord::Row& row : task.params)
    {
        buffer.AppendString(row.strField);
        buffer.AppendString(row.strNameValue);
    }
    buffer.AppendString(task.strProjectFile);
    buffer.AppendString(task.strPartitionTable);
    buffer.AppendInt(task.bLoadDirect);
    buffer.AppendInt(task.bCreateWithJson);
    buffer.AppendString(task.strJsonFile);
}

// -1 when the data ends inside a field; the error is sticky, so the reads stay
// in the file's order and the first failure decides.
class CFieldReader
{
public:
    explicit CFieldReader(CByteBuffer& buffer) : m_buffer(buffer) {}

    void Text(std::string& text) { m_bOk = m_bOk && m_buffer.ReadString(text); }
    void Int(std::int32_t& value) { m_bOk = m_bOk && m_buffer.ReadInt(value); }
    bool Ok() const { return m_bOk; }
    bool More() const { return m_buffer.Length() != 0; }

private:
    CByteBuffer& m_buffer;
    bool m_bOk = true;
};

int ReadFields(CByteBuffer& buffer, TaskFileRecord& task, WrongMagicProc onWrongMagic, void* user)
{
    std::int32_t magic = 0;
    if (!buffer.ReadInt(magic))
        return -1;
    int result = 0;
    if (magic != MagicValue())
    {
        if (onWrongMagic != nullptr)
            onWrongMagic(user);
        result = -4;
    }

    CFieldReader reader(buffer);
    reader.Text(task.strServerPath);
    reader.Text(task.strChipName);
    reader.Text(task.strAdapterName);
    reader.Text(task.strDataFile);
    reader.Int(task.nTaskCount);
    reader.Int(task.nFuncMode);
    reader.Int(task.nParamCount);
    // Every row takes at least one byte, so the file's size bounds the rows
    // whatever the count says.
    for (std::int32_t i = 0; reader.Ok() && i < task.nParamCount; ++i)
    {
        TaskFileRecord::Row row;
        reader.Text(row.strField);
        reader.Text(row.strNameValue);
        if (reader.Ok())
            task.params.push_back(std::move(row));
    }
    reader.Text(task.strProjectFile);
    if (!reader.Ok())
        return -1;

    if (reader.More())
        reader.Text(task.strPartitionTable);
    if (reader.More())
        reader.Int(task.bLoadDirect);
    if (reader.More())
    {
        reader.Int(task.bCreateWithJson);
        reader.Text(task.strJsonFile);
    }
    return result;
}

} // namespace

int WriteTaskFile(const std::string& path, const TaskFileRecord& task)
{
    if (task.nParamCount < 0 || static_cast<std::size_t>(task.nParamCount) != task.params.size())
        return -2;
    CByteBuffer buffer;
    try
    {
        BuildFile(buffer, task);
    }
    catch (const std::bad_alloc&)
    {
        return -1;
    }
    return ReplaceWholeFile(path, buffer.Unread()) ? 0 : -2;
}

int ReadTaskFile(const std::string& path, TaskFileRecord& task, WrongMagicProc onWrongMagic,
                 void* user)
{
    std::string content;
    switch (ReadWholeFile(path, kMaxTaskFileSize, content))
    {
    case WholeFileError::None:
        break;
    case WholeFileError::NotReadable:
        return -2;
    case WholeFileError::TooLarge:
        return -3;
    }

    try
    {
        CByteBuffer buffer;
        buffer.AppendBytes(content);
        return ReadFields(buffer, task, onWrongMagic, user);
    }
    catch (const std::bad_alloc&)
    {
        return -1;
    }
}
