/*
 * Opens files by path and checks on the open descriptor that each one is a regular file before a
 * byte is read or the file is emptied. OpenRead or OpenWrite has to succeed before Read or
 * WriteAll, which use the descriptor without a check of their own. ReadAll joins these steps for a
 * whole text and holds the limit while it reads.
 */
#include "simulator/core/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim
{
namespace
{

bool Fail(std::string* error, std::string reason)
{
    if (error)
        *error = std::move(reason);
    return false;
}

} // namespace

bool WriteWhole(int fd, std::string_view bytes)
{
    // One write may take only part of the bytes. With 10 bytes and a first write of 4, the next
    // one starts at offset 4 with 6 left.
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        // A count of 0 also ends the loop, which would otherwise spin without progress.
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

CRegularFile::~CRegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CRegularFile::OpenRead(const std::string& path, std::uint64_t limit, std::string* error)
{
    // O_NONBLOCK keeps the open itself from waiting for a FIFO's writer.
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return Fail(error, "cannot open " + path);
    struct stat status
    {
    };
    // Asking the descriptor rather than the path means the file checked is the one read later,
    // even if the path is replaced meanwhile.
    if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode))
        return Fail(error, path + " is no regular file");
    m_nSize = static_cast<std::uint64_t>(status.st_size);
    if (m_nSize > limit)
        return Fail(error, path + " is larger than " + std::to_string(limit) + " bytes");
    return true;
}

bool CRegularFile::OpenWrite(const std::string& path, std::string* error)
{
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return Fail(error, "cannot write " + path);
    struct stat status
    {
    };
    if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode))
        return Fail(error, path + " is no regular file");
    // The file is emptied only here, after the check, and not by a flag at the open.
    if (::ftruncate(m_fd, 0) != 0)
        return Fail(error, "cannot write " + path);
    return true;
}

long CRegularFile::Read(char* buffer, std::size_t size)
{
    for (;;)
    {
        const ssize_t count = ::read(m_fd, buffer, size);
        if (count >= 0 || errno != EINTR)
            return static_cast<long>(count);
    }
}

bool CRegularFile::WriteAll(const std::string& bytes)
{
    return WriteWhole(m_fd, bytes);
}

std::optional<std::string> CRegularFile::ReadAll(const std::string& path, std::uint64_t limit,
                                                 std::string* error)
{
    CRegularFile file;
    if (!file.OpenRead(path, limit, error))
        return std::nullopt;
    std::string text;
    // The text can pass the limit by at most one chunk of 65536 bytes before it is refused.
    char chunk[1 << 16];
    // Read to the end rather than to the size seen at the open, but never past
    // the limit: a file that grows meanwhile is refused too.
    for (;;)
    {
        const long count = file.Read(chunk, sizeof chunk);
        if (count < 0)
        {
            Fail(error, "cannot read " + path);
            return std::nullopt;
        }
        if (count == 0)
            return text;
        text.append(chunk, static_cast<std::size_t>(count));
        if (text.size() > limit)
        {
            Fail(error, path + " is larger than " + std::to_string(limit) + " bytes");
            return std::nullopt;
        }
    }
}

bool CRegularFile::IsRegular(const std::string& path)
{
    struct stat status
    {
    };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace sim
