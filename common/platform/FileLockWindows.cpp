#include "common/platform/FileLock.h"

#include "common/platform/SystemError.h"
#include "common/platform/WideText.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include <windows.h>

namespace
{

// Everything shared, so that a writer may replace or rewrite the locked file.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct FileIdentity
{
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;

    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(file, &info))
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::optional<FileIdentity> IdentityOf(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<FileIdentity> identity = IdentityOf(file);
    CloseHandle(file);
    return identity;
}

// The locked byte lies far beyond any content, so that the lock keeps other lockers
// out but lets every process read and write the file itself.
OVERLAPPED LockedByte()
{
    OVERLAPPED place = {};
    place.OffsetHigh = 0x7FFFFFFF;
    return place;
}

} // namespace

CFileLock::CFileLock(const std::string& path, int timeoutMs)
{
    const std::wstring widePath = WideFromUtf8(path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        HANDLE file = CreateFileW(widePath.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
        {
            m_error = ErrnoFromSystemError(GetLastError());
            return;
        }
        const std::optional<FileIdentity> held = IdentityOf(file);
        if (!held || GetFileType(file) != FILE_TYPE_DISK)
        {
            m_error = held ? EINVAL : ErrnoFromSystemError(GetLastError());
            CloseHandle(file);
            return;
        }
        for (;;)
        {
            OVERLAPPED place = LockedByte();
            if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                           &place))
                break;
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
        if (IdentityOf(widePath) == held)
        {
            // A descriptor, as on Linux; closing it closes the handle and ends the lock.
            m_fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY);
            if (m_fd < 0)
            {
                m_error = EMFILE;
                CloseHandle(file);
            }
            return;
        }
        // The file was replaced while we waited: the lock that counts is the new one's.
        CloseHandle(file);
    }
}

CFileLock::~CFileLock()
{
    if (m_fd >= 0)
        _close(m_fd);
}
