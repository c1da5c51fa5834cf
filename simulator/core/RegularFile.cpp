#include "simulator/core/RegularFile.h"

bool CRegularFile::Refuse(std::string* error, std::string reason)
{
    if (error)
    {
        *error = std::move(reason);
    }
    return false;
}

std::optional<std::string> CRegularFile::ReadAll(const std::string& path, std::uint64_t limit,
                                                 std::string* error)
{
    CRegularFile file;
    if (!file.OpenRead(path, limit, error))
    {
        return std::nullopt;
    }
    std::string text;
    char chunk[1 << 16];
    // Read to the end rather than to the size seen at the open, but never past
    // the limit: a file that grows meanwhile is refused too.
    for (;;)
    {
        const long count = file.Read(chunk, sizeof chunk);
        if (count < 0)
        {
            Refuse(error, "cannot read " + path);
            return std::nullopt;
        }
        if (count == 0)
        {
            return text;
        }
        text.append(chunk, static_cast<std::size_t>(count));
        if (text.size() > limit)
        {
            Refuse(error, path + " is larger than " + std::to_string(limit) + " bytes");
            return std::nullopt;
        }
    }
}
