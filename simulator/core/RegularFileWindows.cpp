#include "simulator/core/RegularFile.h"

#include "simulator/core/WideText.h"

#include <algorithm>
#include <windows.h>

namespace
{

HANDLE Handle(std::intptr_t file)
{
    return reinterpret_cast<HANDLE>(file);
}

// Opens a path with the access asked for, shared with every other reader and
// writer; a folder opens too, so that it can be told from a file.
HANDLE OpenPath(const std::string& path, DWORD access, DWORD disposition)
{
    return CreateFileW(WidePath(path).c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A file on a disk, not a folder, a device, a console or a pipe; its size.
bool IsRegularHandle(HANDLE handle, std::uint64_t* size)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    {
        return false;
    }
    if (size)
    {
        *size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) |
                information.nFileSizeLow;
    }
    return true;
}

} // namespace

bool WriteWhole(std::intptr_t file, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(Handle(file), bytes.data() + done, chunk, &written, nullptr) || written == 0)
        {
            return false;
        }
        done += written;
    }
    return true;
}

CRegularFile::~CRegularFile()
{
    if (Handle(m_file) != INVALID_HANDLE_VALUE)
    {
        CloseHandle(Handle(m_file));
    }
}

bool CRegularFile::OpenRead(const std::string& path, std::uint64_t limit, std::string* error)
{
    const HANDLE handle = OpenPath(path, GENERIC_READ, OPEN_EXISTING);
    m_file = reinterpret_cast<std::intptr_t>(handle);
    if (handle == INVALID_HANDLE_VALUE)
    {
        return Refuse(error, "cannot open " + path);
    }
    if (!IsRegularHandle(handle, &m_nSize))
    {
        return Refuse(error, path + " is no regular file");
    }
    if (m_nSize > limit)
    {
        return Refuse(error, path + " is larger than " + std::to_string(limit) + " bytes");
    }
    return true;
}

bool CRegularFile::OpenWrite(const std::string& path, std::string* error)
{
    const HANDLE handle = OpenPath(path, GENERIC_WRITE, OPEN_ALWAYS);
    m_file = reinterpret_cast<std::intptr_t>(handle);
    if (handle == INVALID_HANDLE_VALUE)
    {
        return Refuse(error, "cannot write " + path);
    }
    if (!IsRegularHandle(handle, nullptr))
    {
        return Refuse(error, path + " is no regular file");
    }
    // The handle stands at the start: the end moves there.
    if (!SetEndOfFile(handle))
    {
        return Refuse(error, "cannot write " + path);
    }
    return true;
}

long CRegularFile::Read(char* buffer, std::size_t size)
{
    DWORD count = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!ReadFile(Handle(m_file), buffer, chunk, &count, nullptr))
    {
        return -1;
    }
    return static_cast<long>(count);
}

bool CRegularFile::WriteAll(const std::string& bytes)
{
    return WriteWhole(m_file, bytes);
}

bool CRegularFile::IsRegular(const std::string& path)
{
    const HANDLE handle = OpenPath(path, 0, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE)
    {
        return false;
    }
    const bool regular = IsRegularHandle(handle, nullptr);
    CloseHandle(handle);
    return regular;
}
