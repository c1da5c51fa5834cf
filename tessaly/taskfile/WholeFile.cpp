/*
 * Reads a file into memory in one go, and replaces a file by renaming a finished one over it.
 * ReplaceWholeFile resolves the path, fills a temporary file in the target's directory, flushes it
 * and renames it; a failed step skips the later ones, except that the descriptor is closed in
 * either case. The shared directory matters because rename does not work across file systems.
 */
#include "tessaly/taskfile/WholeFile.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty())
    {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::filesystem::path FinalPath(const std::string& path)
{
    std::error_code error;
    // Follows symbolic links, so the rename replaces the file a link points to and not the link. A
    // path that does not exist yet cannot be resolved and is used as given.
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return error ? std::filesystem::path(path) : resolved;
}

// A new file of its own beside `target`; -1 when none can be made.
int CreateTemporary(const std::filesystem::path& target, std::string& tempPath)
{
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        // A short name, so that a target whose name is near the limit still works.
        tempPath =
            (target.parent_path() / (".save-" + std::to_string(random() % 1000000u))).string();
        // O_EXCL makes open fail on a name already taken, the one error that is worth another
        // number.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

WholeFileError ReadWholeFile(const std::string& path, std::uint64_t maxSize, std::string& bytes)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return WholeFileError::NotReadable;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return WholeFileError::NotReadable;
    if (size > maxSize)
        return WholeFileError::TooLarge;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return WholeFileError::NotReadable;
    try
    {
        bytes.assign(static_cast<std::size_t>(size), '\0');
    }
    catch (const std::bad_alloc&)
    {
        return WholeFileError::TooLarge;
    }
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Reaching the end early sets failbit and eofbit but not badbit, so a shorter file passes.
    if (file.bad())
        return WholeFileError::NotReadable;
    // A file that shrank meanwhile gives what it still holds.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return WholeFileError::None;
}

bool ReplaceWholeFile(const std::string& path, std::string_view bytes)
{
    const std::filesystem::path target = FinalPath(path);
    std::string tempPath;
    const int fd = CreateTemporary(target, tempPath);
    if (fd < 0)
        return false;
    struct stat existing = {};
    // An existing target hands on its permission bits; a new file keeps 0666 less the umask.
    bool ok = ::stat(target.c_str(), &existing) != 0 || ::fchmod(fd, existing.st_mode & 07777) == 0;
    // Flushed before the rename, so that the new name is not put in place ahead of its data.
    ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close stands first so that an earlier failure cannot skip it.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(tempPath.c_str());
    return ok;
}
