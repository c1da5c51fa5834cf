#include "common/platform/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

namespace
{

// The file a link leads to, so that the link stays; the path itself when it
// names no file yet.
std::filesystem::path FinalPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return error ? std::filesystem::path(path) : resolved;
}

// The earlier file's owner, group and permission bits on the new one. The owner
// only where the process may give it (root, or a group the user is in); the bits
// last, since a change of owner clears set-user-ID bits.
bool TakeOverRights(int fd, const struct stat& existing)
{
    struct stat created = {};
    if (::fstat(fd, &created) == 0 &&
        (created.st_uid != existing.st_uid || created.st_gid != existing.st_gid) &&
        ::fchown(fd, existing.st_uid, existing.st_gid) != 0)
    {
        (void)::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
    }
    return ::fchmod(fd, existing.st_mode & 07777) == 0;
}

} // namespace

int MakeTemporaryFile(const std::string& folder, std::string& tempPath)
{
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        // A short name, so that a target whose name is near the limit still works.
        tempPath =
            (std::filesystem::path(folder) / (".save-" + std::to_string(random() % 1000000u)))
                .string();
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

CFileReplacement::CFileReplacement(const std::string& path, TemporaryFileMaker makeTemporary)
    : m_targetPath(FinalPath(path).string())
{
    struct stat existing = {};
    const bool exists = ::stat(m_targetPath.c_str(), &existing) == 0;
    // Only a file is replaced: a folder stays, and opening a pipe could block.
    if (exists && !S_ISREG(existing.st_mode))
    {
        m_error = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
        return;
    }
    const std::filesystem::path parent = std::filesystem::path(m_targetPath).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    m_fd = makeTemporary(folder, m_tempPath);
    if (m_fd < 0)
    {
        m_tempPath.clear();
        // Only a folder that refuses new files for want of rights is a reason to
        // give up the earlier file: on a full disk or a read-only medium the write
        // in place would fail too, after emptying the file.
        if (errno != EACCES && errno != EPERM)
        {
            m_error = errno != 0 ? errno : EIO;
            m_bDone = true;
            return;
        }
        m_bInPlace = true;
        m_fd = ::open(m_targetPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (m_fd < 0)
            m_error = errno;
        return;
    }
    if (exists && !TakeOverRights(m_fd, existing))
        Fail();
}

CFileReplacement::~CFileReplacement()
{
    if (!m_bDone)
    {
        if (m_error == 0)
            m_error = ECANCELED;
        Fail();
    }
}

bool CFileReplacement::Fail()
{
    if (m_error == 0)
        m_error = errno != 0 ? errno : EIO;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    m_bDone = true;
    return false;
}

bool CFileReplacement::Write(std::string_view bytes)
{
    if (m_fd < 0)
        return false;
    while (!bytes.empty())
    {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            // A write of nothing with no error is a full disk.
            if (written == 0)
                errno = ENOSPC;
            return Fail();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool CFileReplacement::Commit()
{
    if (m_fd < 0)
        return false;
    if (::fsync(m_fd) != 0)
        return Fail();
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return Fail();
    if (!m_tempPath.empty() && ::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0)
        return Fail();
    m_bDone = true;
    return true;
}

bool ReplaceFileContent(const std::string& path, std::string_view bytes,
                        TemporaryFileMaker makeTemporary)
{
    int error = 0;
    {
        CFileReplacement replacement(path, makeTemporary);
        if (replacement.Write(bytes) && replacement.Commit())
            return true;
        error = replacement.Error();
    }
    errno = error;
    return false;
}
