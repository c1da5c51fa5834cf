#pragma once

#include <QString>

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
    CPortLock(QByteArray path, int fd) : m_path(std::move(path)), m_fd(fd) {}

    QByteArray m_path;
    int m_fd;
};
