#include "common/platform/FileReplacement.h"

#include "common/platform/FileCalls.h"
#include "common/platform/Utf8Path.h"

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
    const std::filesystem::path given = PathFromUtf8(path);
    const std::filesystem::path resolved = std::filesystem::canonical(given, error);
    return error ? given : resolved;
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
            Utf8FromPath(PathFromUtf8(folder) / (".save-" + std::to_string(random() % 1000000u)));
        const int fd = filecalls::CreateNew(tempPath);
        if (fd >= 0 || errno != EEXIST)
        {
            return fd;
        }
    }
    return -1;
}

CFileReplacement::CFileReplacement(const std::string& path, TemporaryFileMaker makeTemporary)
    : m_targetPath(Utf8FromPath(FinalPath(path)))
{
    const filecalls::FileKind kind = filecalls::KindOf(m_targetPath);
    const bool exists =
        kind != filecalls::FileKind::Missing && kind != filecalls::FileKind::Unknown;
    // Only a file is replaced: a folder stays, and opening a pipe could block.
    if (exists && kind != filecalls::FileKind::Regular)
    {
        m_error = kind == filecalls::FileKind::Folder ? EISDIR : EINVAL;
        return;
    }
    const std::filesystem::path parent = PathFromUtf8(m_targetPath).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : Utf8FromPath(parent);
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
        m_fd = filecalls::OpenTruncated(m_targetPath);
        if (m_fd < 0)
        {
            m_error = errno;
        }
        return;
    }
    if (exists && !filecalls::TakeOverRights(m_fd, m_targetPath))
    {
        Fail();
    }
}

CFileReplacement::~CFileReplacement()
{
    if (!m_bDone)
    {
        if (m_error == 0)
        {
            m_error = ECANCELED;
        }
        Fail();
    }
}

bool CFileReplacement::Fail()
{
    if (m_error == 0)
    {
        m_error = errno != 0 ? errno : EIO;
    }
    if (m_fd >= 0)
    {
        filecalls::Close(m_fd);
    }
    m_fd = -1;
    if (!m_tempPath.empty())
    {
        filecalls::Remove(m_tempPath);
    }
    m_tempPath.clear();
    m_bDone = true;
    return false;
}

bool CFileReplacement::Write(std::string_view bytes)
{
    if (m_fd < 0)
    {
        return false;
    }
    while (!bytes.empty())
    {
        const long long written = filecalls::WriteSome(m_fd, bytes.data(), bytes.size());
        if (written <= 0)
        {
            // A write of nothing with no error is a full disk.
            if (written == 0)
            {
                errno = ENOSPC;
            }
            return Fail();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool CFileReplacement::Commit()
{
    if (m_fd < 0)
    {
        return false;
    }
    if (!filecalls::Sync(m_fd))
    {
        return Fail();
    }
    const int fd = m_fd;
    m_fd = -1;
    if (!filecalls::Close(fd))
    {
        return Fail();
    }
    if (!m_tempPath.empty() && !filecalls::RenameOver(m_tempPath, m_targetPath))
    {
        return Fail();
    }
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
        {
            return true;
        }
        error = replacement.Error();
    }
    errno = error;
    return false;
}
