#include "common/platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

CFileLock::CFileLock(const std::string& path, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // Without waiting, so that a pipe in the file's place cannot hold us up.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            m_error = errno;
            return;
        }
        struct stat held = {};
        const bool known = ::fstat(fd, &held) == 0;
        if (!known || !S_ISREG(held.st_mode))
        {
            m_error = known ? EINVAL : errno;
            ::close(fd);
            return;
        }
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            if (errno != EWOULDBLOCK && errno != EINTR)
            {
                m_error = errno;
                ::close(fd);
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline)
            {
                m_error = ETIMEDOUT;
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        struct stat current = {};
        if (::stat(path.c_str(), &current) == 0 && current.st_dev == held.st_dev &&
            current.st_ino == held.st_ino)
        {
            m_fd = fd;
            return;
        }
        // The file was replaced while we waited: the lock that counts is the new one's.
        ::close(fd);
    }
}

CFileLock::~CFileLock()
{
    if (m_fd >= 0)
    {
        ::close(m_fd);
    }
}
