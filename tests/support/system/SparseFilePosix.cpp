/*
 * Sets the file's length with truncate, after refusing sizes the signed off_t cannot hold.
 */
#include "tests/support/system/SparseFile.h"

#include <unistd.h>

#include <limits>

bool ResizeSparse(const std::filesystem::path& path, std::uint64_t size)
{
    if (size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
    {
        return false;
    }
    return ::truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}
