#include "simulator/core/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool WriteWhole(std::intptr_t file, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t count =
            ::write(static_cast<int>(file), bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count <= 0)
        {
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

CRegularFile::~CRegularFile()
{
    if (m_file >= 0)
    {
        ::close(static_cast<int>(m_file));
    }
}

bool CRegularFile::OpenRead(const std::string& path, std::uint64_t limit, std::string* error)
{
    // O_NONBLOCK keeps the open itself from waiting for a FIFO's writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    m_file = fd;
    if (fd < 0)
    {
        return Refuse(error, "cannot open " + path);
    }
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        return Refuse(error, path + " is no regular file");
    }
    m_nSize = static_cast<std::uint64_t>(status.st_size);
    if (m_nSize > limit)
    {
        return Refuse(error, path + " is larger than " + std::to_string(limit) + " bytes");
    }
    return true;
}

bool CRegularFile::OpenWrite(const std::string& path, std::string* error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    m_file = fd;
    if (fd < 0)
    {
        return Refuse(error, "cannot write " + path);
    }
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        return Refuse(error, path + " is no regular file");
    }
    if (::ftruncate(fd, 0) != 0)
    {
        return Refuse(error, "cannot write " + path);
    }
    return true;
}

long CRegularFile::Read(char* buffer, std::size_t size)
{
    for (;;)
    {
        const ssize_t count = ::read(static_cast<int>(m_file), buffer, size);
        if (count >= 0 || errno != EINTR)
        {
            return static_cast<long>(count);
        }
    }
}

bool CRegularFile::WriteAll(const std::string& bytes)
{
    return WriteWhole(m_file, bytes);
}

bool CRegularFile::IsRegular(const std::string& path)
{
    struct stat status
    {
    };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}
