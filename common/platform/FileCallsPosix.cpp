#include "common/platform/FileCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace filecalls
{

FileKind KindOf(const std::string& path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0)
    {
        return errno == ENOENT ? FileKind::Missing : FileKind::Unknown;
    }
    if (S_ISREG(info.st_mode))
    {
        return FileKind::Regular;
    }
    return S_ISDIR(info.st_mode) ? FileKind::Folder : FileKind::Other;
}

int CreateNew(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

int OpenTruncated(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int OpenForReading(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

bool IsRegularFile(int fd, std::uint64_t& size)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        return false;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

long long ReadSome(int fd, char* buffer, std::size_t size)
{
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR)
        {
            return got;
        }
    }
}

long long WriteSome(int fd, const char* bytes, std::size_t size)
{
    for (;;)
    {
        const ssize_t written = ::write(fd, bytes, size);
        if (written >= 0 || errno != EINTR)
        {
            return written;
        }
    }
}

bool Sync(int fd)
{
    return ::fsync(fd) == 0;
}

bool Close(int fd)
{
    return ::close(fd) == 0;
}

bool RenameOver(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void Remove(const std::string& path)
{
    ::unlink(path.c_str());
}

bool FolderTakesNewFiles(const std::string& folder)
{
    return ::access(folder.c_str(), W_OK) == 0;
}

bool TakeOverRights(int fd, const std::string& model)
{
    struct stat existing = {};
    if (::stat(model.c_str(), &existing) != 0)
    {
        return false;
    }
    // The owner only where the process may give it (root, or a group the user is in);
    // the bits last, since a change of owner clears set-user-ID bits.
    struct stat created = {};
    if (::fstat(fd, &created) == 0 &&
        (created.st_uid != existing.st_uid || created.st_gid != existing.st_gid) &&
        ::fchown(fd, existing.st_uid, existing.st_gid) != 0)
    {
        (void)::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
    }
    return ::fchmod(fd, existing.st_mode & 07777) == 0;
}

} // namespace filecalls
