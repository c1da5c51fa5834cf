/*
 * Saves and loads a task record as a flat byte sequence: the magic, then numbers of four bytes and
 * zero-terminated texts. There are no field names or lengths, so the order of the calls is the
 * format. LeadingFields and RowFields state that order once for both directions, with CFieldWriter
 * or CFieldReader as Io. The fields after the rows are listed separately in BuildFile and
 * ReadFields, and a change to one needs the same change in the other.
 */
#include "tessaly/taskfile/TaskFile.h"

#include "common/platform/FileReplacement.h"
#include "tessaly/taskfile/ByteBuffer.h"
#include "tessaly/taskfile/WholeFile.h"

#include <new>
#include <string_view>

namespace
{

// Written with AppendBytes, so no zero byte follows it. kMagicValue spells the same letters again
// and has to change with it.
constexpr std::string_view kMagic = "VXTK";

// The magic as ReadInt gives it: its four bytes, little-endian.
constexpr std::int32_t kMagicValue =
    static_cast<std::int32_t>(std::uint32_t{'V'} | std::uint32_t{'X'} << 8 |
                              std::uint32_t{'T'} << 16 | std::uint32_t{'K'} << 24);

// Fields 2 to 8 and the texts of one row, the same for writing and reading.
template <typename Record, typename Io> void LeadingFields(Record& task, Io& io)
{
    io.Text(task.strServerPath);
    io.Text(task.strChipName);
    io.Text(task.strAdapterName);
    io.Text(task.strDataFile);
    io.Int(task.nTaskCount);
    io.Int(task.nFuncMode);
    // Has to come before the rows, because the reader takes from it how many follow.
    io.Int(task.nParamCount);
}

template <typename Row, typename Io> void RowFields(Row& row, Io& io)
{
    io.Text(row.strField);
    io.Text(row.strNameValue);
}

class CFieldWriter
{
public:
    explicit CFieldWriter(CByteBuffer& buffer) : m_buffer(buffer) {}

    void Text(const std::string& text) { m_buffer.AppendString(text); }
    void Int(std::int32_t value) { m_buffer.AppendInt(value); }

private:
    CByteBuffer& m_buffer;
};

// The error is sticky, so the reads stay in the file's order and the first
// failure decides.
class CFieldReader
{
public:
    explicit CFieldReader(CByteBuffer& buffer) : m_buffer(buffer) {}

    // After a failure the short circuit leaves both the buffer and the target untouched.
    void Text(std::string& text) { m_bOk = m_bOk && m_buffer.ReadString(text); }
    void Int(std::int32_t& value) { m_bOk = m_bOk && m_buffer.ReadInt(value); }
    bool Ok() const { return m_bOk; }
    bool More() const { return m_buffer.Length() != 0; }

private:
    CByteBuffer& m_buffer;
    bool m_bOk = true;
};

void BuildFile(CByteBuffer& buffer, const TaskFileRecord& task)
{
    buffer.AppendBytes(kMagic);
    CFieldWriter writer(buffer);
    LeadingFields(task, writer);
    for (const TaskFileRecord::Row& row : task.params)
    {
        RowFields(row, writer);
    }
    writer.Text(task.strProjectFile);
    writer.Text(task.strPartitionTable);
    writer.Int(task.bLoadDirect);
    writer.Int(task.bCreateWithJson);
    writer.Text(task.strJsonFile);
}

int ReadFields(CByteBuffer& buffer, TaskFileRecord& task, WrongMagicProc onWrongMagic, void* user)
{
    std::int32_t magic = 0;
    if (!buffer.ReadInt(magic))
    {
        return -1;
    }
    int result = 0;
    // "VXTK" reads as 0x4B545856. A file of one to three bytes also gets here, with zero upper
    // bytes; it counts as wrong magic and then ends with -1, since no text follows.
    if (magic != kMagicValue)
    {
        if (onWrongMagic != nullptr)
        {
            onWrongMagic(user);
        }
        result = -4;
    }

    CFieldReader reader(buffer);
    LeadingFields(task, reader);
    // Every row takes at least one byte, so the file's size bounds the rows
    // whatever the count says.
    for (std::int32_t i = 0; reader.Ok() && i < task.nParamCount; ++i)
    {
        TaskFileRecord::Row row;
        RowFields(row, reader);
        // A row cut off after its first text is dropped. A negative count skips the loop
        // altogether.
        if (reader.Ok())
        {
            task.params.push_back(std::move(row));
        }
    }
    reader.Text(task.strProjectFile);
    if (!reader.Ok())
    {
        return -1;
    }

    // From here on a field is read only while bytes remain, and a missing one keeps the value the
    // caller put in. These reads no longer change the result: data ending right after
    // bCreateWithJson leaves strJsonFile alone and still returns 0, or -4 after a wrong magic.
    if (reader.More())
    {
        reader.Text(task.strPartitionTable);
    }
    if (reader.More())
    {
        reader.Int(task.bLoadDirect);
    }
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
    // The reader finds the end of the rows by this count alone. With a count of 3 and two rows, it
    // would take the project file and the partition table for the third row.
    if (task.nParamCount < 0 || static_cast<std::size_t>(task.nParamCount) != task.params.size())
    {
        return -2;
    }
    CByteBuffer buffer;
    try
    {
        BuildFile(buffer, task);
    }
    catch (const std::bad_alloc&)
    {
        return -1;
    }
    return ReplaceFileContent(path, buffer.Unread()) ? 0 : -2;
}

// Rows are added behind those already in task.params, and a failed read keeps the fields read so
// far, so a record that is used again must be reset first.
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
