#include "common/platform/FileLock.h"

#include "common/platform/SystemError.h"
#include "common/platform/WideText.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <windows.h>

namespace
{

// Everything shared, so that other processes may read and write the locked file.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The system renames no file over one that is open, so the lock is not held on the
// file itself, which a writer replaces, but on a file beside it that stays. Where
// the folder takes no new file for want of rights, no writer can put a file there
// either (it writes in place), so the file itself is locked.
HANDLE OpenLockFile(const std::wstring& path)
{
    HANDLE file = CreateFileW((path + L".lock").c_str(), GENERIC_READ, kShareAll, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED)
    {
        return file;
    }
    return CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

CFileLock::CFileLock(const std::string& path, int timeoutMs)
{
    HANDLE file = OpenLockFile(WideFromUtf8(path));
    if (file == INVALID_HANDLE_VALUE)
    {
        m_error = ErrnoFromSystemError(GetLastError());
        return;
    }
    if (GetFileType(file) != FILE_TYPE_DISK)
    {
        m_error = EINVAL;
        CloseHandle(file);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // One byte far beyond any content: a lock on the file itself keeps other
        // lockers out but lets every handle read and write what it holds.
        OVERLAPPED place = {};
        place.OffsetHigh = 0x7FFFFFFF;
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place))
        {
            break;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING)
        {
            m_error = ErrnoFromSystemError(error);
            CloseHandle(file);
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            m_error = ETIMEDOUT;
            CloseHandle(file);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A descriptor, as on Linux; closing it closes the handle and ends the lock.
    m_fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY);
    if (m_fd < 0)
    {
        m_error = EMFILE;
        CloseHandle(file);
    }
}

CFileLock::~CFileLock()
{
    if (m_fd >= 0)
    {
        _close(m_fd);
    }
}
