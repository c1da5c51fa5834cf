/*
 * Marks an existing file as sparse and then moves its end to the requested size, all through one
 * handle opened without sharing.
 */
#include "tests/support/system/SparseFile.h"

#include <windows.h>
#include <winioctl.h>

bool ResizeSparse(const std::filesystem::path& path, std::uint64_t size)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        return false;
    }
    // Without the sparse mark the file system would allocate the whole size.
    DWORD returned = 0;
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    // The order matters: when the sparse mark is refused, && stops the chain before the end moves.
    const bool resized =
        DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr) &&
        SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return resized;
}
