#include "simulator/core/ScenarioFile.h"

#include "simulator/core/WideText.h"

#include <windows.h>

CScenarioFile::SStamp CScenarioFile::Stamp() const
{
    SStamp stamp;
    // No access asked for: the open only reads the file's information, and shares
    // the file with any writer or renamer.
    const HANDLE file = CreateFileW(WidePath(m_strPath).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        return stamp;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool regular = GetFileType(file) == FILE_TYPE_DISK &&
                         GetFileInformationByHandle(file, &information) &&
                         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle(file);
    if (!regular)
    {
        return stamp;
    }
    const auto wide = [](DWORD high, DWORD low)
    { return (static_cast<std::uint64_t>(high) << 32) | low; };
    // The time in 100-nanosecond steps.
    const std::uint64_t ticks =
        wide(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime);
    stamp.m_bExists = true;
    stamp.m_nIdentity = wide(information.nFileIndexHigh, information.nFileIndexLow);
    stamp.m_nSize =
        static_cast<long long>(wide(information.nFileSizeHigh, information.nFileSizeLow));
    stamp.m_nSeconds = static_cast<long long>(ticks / 10000000);
    stamp.m_nNanoseconds = static_cast<long>(ticks % 10000000) * 100;
    return stamp;
}
