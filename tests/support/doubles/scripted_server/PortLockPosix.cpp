#include "tests/support/doubles/scripted_server/PortLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Files a holder may remove between a taker's open and its lock.
constexpr int kTakeAttempts = 8;

bool SameFile(int fd, const QByteArray& path)
{
    struct stat held
    {
    };
    struct stat named
    {
    };
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

std::unique_ptr<CPortLock> CPortLock::Take(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    for (int attempt = 0; attempt < kTakeAttempts; ++attempt)
    {
        const int fd = ::open(encoded.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            return nullptr;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            ::close(fd);
            return nullptr;
        }
        if (SameFile(fd, encoded))
        {
            return std::unique_ptr<CPortLock>(new CPortLock(encoded, fd));
        }
        ::close(fd);
    }
    return nullptr;
}

CPortLock::~CPortLock()
{
    ::unlink(m_path.constData());
    ::close(static_cast<int>(m_handle));
}
