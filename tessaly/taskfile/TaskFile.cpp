#include "tessaly/taskfile/TaskFile.h"

#include "tessaly/taskfile/ByteBuffer.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty())
    {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The file the save replaces: the target of a link, so the link stays.
std::filesystem::path FinalPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return error ? std::filesystem::path(path) : resolved;
}

// Creates a new file of its own beside `target`; -1 when none can be made.
int CreateTemporary(const std::filesystem::path& target, std::string& tempPath)
{
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        tempPath = target.string() + "." + std::to_string(random() % 1000000u) + ".tmp";
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool PutInPlace(const std::filesystem::path& target, std::string_view bytes)
{
    std::string tempPath;
    const int fd = CreateTemporary(target, tempPath);
    if (fd < 0)
        return false;
    // A file replaced keeps its access rights.
    struct stat existing = {};
    bool ok = ::stat(target.c_str(), &existing) != 0 || ::fchmod(fd, existing.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(tempPath.c_str());
    return ok;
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
    return PutInPlace(FinalPath(path), buffer.Unread()) ? 0 : -2;
}

int ReadTaskFile(const std::string& path, TaskFileRecord& task, WrongMagicProc onWrongMagic,
                 void* user)
{
    // Only a regular file: opening a pipe blocks, and a device may never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return -2;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return -2;
    if (size > kMaxTaskFileSize)
        return -3;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return -2;

    std::string content;
    try
    {
        content.resize(static_cast<std::size_t>(size));
    }
    catch (const std::bad_alloc&)
    {
        return -3;
    }
    file.read(content.data(), static_cast<std::streamsize>(content.size()));
    if (file.bad())
        return -2;
    content.resize(static_cast<std::size_t>(file.gcount()));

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
