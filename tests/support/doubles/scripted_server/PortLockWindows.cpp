#include "tests/support/doubles/scripted_server/PortLock.h"

#include <QDir>

#include <windows.h>

// The file is opened without sharing, which is the lock, and removed by the system
// when its handle closes, also when the holder dies: a later taker never finds a
// file that it did not make itself, nor one that is being removed.
std::unique_ptr<CPortLock> CPortLock::Take(const QString& path)
{
    const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        return nullptr;
    }
    return std::unique_ptr<CPortLock>(
        new CPortLock(path.toUtf8(), reinterpret_cast<std::intptr_t>(file)));
}

CPortLock::~CPortLock()
{
    CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}
