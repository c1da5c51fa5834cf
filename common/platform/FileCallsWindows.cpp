#include "common/platform/FileCalls.h"

#include "common/platform/SystemError.h"
#include "common/platform/WideText.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <windows.h>

namespace filecalls
{
namespace
{

int FailWithSystemError()
{
    errno = ErrnoFromSystemError(GetLastError());
    return -1;
}

// Bytes as they are: no line-end translation, and no child process inherits it.
constexpr int kBinary = _O_BINARY | _O_NOINHERIT;

// The C runtime's calls take an int count.
unsigned int Chunk(std::size_t size)
{
    return static_cast<unsigned int>(std::min<std::size_t>(size, INT_MAX));
}

} // namespace

FileKind KindOf(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        const DWORD error = GetLastError();
        errno = ErrnoFromSystemError(error);
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileKind::Missing
                                                                              : FileKind::Unknown;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    {
        return FileKind::Folder;
    }
    return attributes & FILE_ATTRIBUTE_DEVICE ? FileKind::Other : FileKind::Regular;
}

int CreateNew(const std::string& path)
{
    // The system's own call, so that a folder that refuses the file for want of rights
    // (ERROR_ACCESS_DENIED) is told from the rest.
    HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        return FailWithSystemError();
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0)
    {
        CloseHandle(file);
        DeleteFileW(WideFromUtf8(path).c_str());
        errno = EMFILE;
    }
    return fd;
}

int OpenTruncated(const std::string& path)
{
    return _wopen(WideFromUtf8(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | kBinary,
                  _S_IREAD | _S_IWRITE);
}

int OpenForReading(const std::string& path)
{
    return _wopen(WideFromUtf8(path).c_str(), _O_RDONLY | kBinary);
}

bool IsRegularFile(int fd, std::uint64_t& size)
{
    struct _stat64 info = {};
    if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG)
    {
        return false;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

long long ReadSome(int fd, char* buffer, std::size_t size)
{
    return _read(fd, buffer, Chunk(size));
}

long long WriteSome(int fd, const char* bytes, std::size_t size)
{
    return _write(fd, bytes, Chunk(size));
}

bool Sync(int fd)
{
    return _commit(fd) == 0;
}

bool Close(int fd)
{
    return _close(fd) == 0;
}

bool RenameOver(const std::string& from, const std::string& to)
{
    if (MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        return true;
    }
    FailWithSystemError();
    return false;
}

void Remove(const std::string& path)
{
    DeleteFileW(WideFromUtf8(path).c_str());
}

bool FolderTakesNewFiles(const std::string& folder)
{
    // A folder's rights say little by themselves (inherited and denied entries, a
    // read-only medium): making a file there and removing it again tells.
    wchar_t probe[MAX_PATH] = {};
    if (GetTempFileNameW(WideFromUtf8(folder).c_str(), L"ovt", 0, probe) == 0)
    {
        return false;
    }
    DeleteFileW(probe);
    return true;
}

bool TakeOverRights(int, const std::string&)
{
    return true;
}

} // namespace filecalls
