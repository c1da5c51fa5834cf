#include "simulator/core/AppendFile.h"

#include "simulator/core/RegularFile.h"
#include "simulator/core/WideText.h"

#include <windows.h>

bool CAppendFile::Open(const std::string& path)
{
    Close();
    // Append access only: the system puts every write at the end of the file,
    // whoever else writes to it.
    const HANDLE handle = CreateFileW(WidePath(path).c_str(), FILE_APPEND_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    m_file = handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
    return IsOpen();
}

void CAppendFile::Close()
{
    if (IsOpen())
    {
        CloseHandle(reinterpret_cast<HANDLE>(m_file));
    }
    m_file = -1;
}

bool CAppendFile::Append(std::string_view bytes)
{
    return IsOpen() && WriteWhole(m_file, bytes);
}
