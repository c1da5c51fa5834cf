#pragma once

#include <string>

// The exclusive advisory lock of one file, held while the object lives, so that
// processes which read, change and replace the file do so one after another.
// Linux: flock on the file. The lock is taken on the file that the path names once
// it is held: a writer that replaced the file meanwhile sends the waiter on to the
// new file. A missing file is created empty, so that there is something to lock.
// Windows: LockFileEx on "<file>.lock" beside it, made when missing and left there,
// since the system renames no file over one that is open (the file itself where the
// folder takes no new file for want of rights, so that writers write it in place).
class CFileLock
{
public:
    // Waits at most `timeoutMs` for the lock, so that a process that keeps it
    // cannot hold this one up for good.
    explicit CFileLock(const std::string& path, int timeoutMs = 5000);
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    bool IsLocked() const { return m_fd >= 0; }
    // The errno that kept the lock from being taken (on Windows the system's error
    // mapped to one); ETIMEDOUT after the wait.
    int Error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};
