/*
 * Loads a regular file in a single read, into a string sized beforehand from the file system's
 * figure. The type and size checks come before the opening, and the caller's string is changed
 * only after all of them passed.
 */
#include "tessaly/taskfile/WholeFile.h"

#include "common/platform/Utf8Path.h"

#include <filesystem>
#include <fstream>
#include <new>

WholeFileError ReadWholeFile(const std::string& utf8Path, std::uint64_t maxSize, std::string& bytes)
{
    const std::filesystem::path path = PathFromUtf8(utf8Path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
    {
        return WholeFileError::NotReadable;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
    {
        return WholeFileError::NotReadable;
    }
    if (size > maxSize)
    {
        return WholeFileError::TooLarge;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return WholeFileError::NotReadable;
    }
    try
    {
        bytes.assign(static_cast<std::size_t>(size), '\0');
    }
    catch (const std::bad_alloc&)
    {
        return WholeFileError::TooLarge;
    }
    // A short read sets the end and fail bits but not bad, so it is accepted. If 100 bytes were
    // measured, a file now holding 60 gives 60, and one grown to 150 gives its first 100.
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file.bad())
    {
        return WholeFileError::NotReadable;
    }
    // A file that shrank meanwhile gives what it still holds.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return WholeFileError::None;
}
