#pragma once

#include <filesystem>
#include <string>

// The programs' paths are UTF-8. A std::filesystem::path made from a plain string
// takes it in the system's narrow code page on Windows, which garbles every
// character beyond ASCII; these take and give UTF-8 on every system (on Linux the
// bytes as they are).
inline std::filesystem::path PathFromUtf8(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}
