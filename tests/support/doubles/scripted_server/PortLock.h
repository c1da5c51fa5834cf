#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

// An exclusive lock on the file that stands for one port, so that test processes
// running side by side never share it. The file is removed when the lock is
// released, while it is still held, and a taker keeps only a lock on the file that
// the path still names: one that locked a file just removed tries again.
class CPortLock
{
public:
    // Nothing when another holder has the lock or the file cannot be made.
    static std::unique_ptr<CPortLock> Take(const QString& path);
    ~CPortLock();

    CPortLock(const CPortLock&) = delete;
    CPortLock& operator=(const CPortLock&) = delete;

private:
    CPortLock(QByteArray path, std::intptr_t handle) : m_path(std::move(path)), m_handle(handle) {}

    QByteArray m_path;      // removed on release where the system does not remove it itself
    std::intptr_t m_handle; // the descriptor on POSIX, the file handle on Windows
};
