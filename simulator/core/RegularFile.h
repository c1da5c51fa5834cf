#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Writes every byte to an open file (a descriptor, or a Windows handle), going on
// after interruptions.
bool WriteWhole(std::intptr_t file, std::string_view bytes);

// Files named by a client are opened only when they are regular files, without
// ever blocking on the open (a FIFO, a device), and read only up to a limit.
class CRegularFile
{
public:
    // A project or table file never comes near this.
    static constexpr std::uint64_t kTextLimit = 16ull << 20;
    // Data images may be large, but not endless.
    static constexpr std::uint64_t kDataLimit = 4ull << 30;

    CRegularFile() = default;
    ~CRegularFile();
    CRegularFile(const CRegularFile&) = delete;
    CRegularFile& operator=(const CRegularFile&) = delete;

    // Opens for reading; false with the reason when the path is no regular file
    // or is larger than the limit.
    bool OpenRead(const std::string& path, std::uint64_t limit, std::string* error);
    // Opens for writing from the start, creating the file; false with the reason
    // when an existing path is no regular file.
    bool OpenWrite(const std::string& path, std::string* error);
    std::uint64_t Size() const { return m_nSize; }
    // Bytes read, 0 at the end, -1 on an error.
    long Read(char* buffer, std::size_t size);
    bool WriteAll(const std::string& bytes);

    // The whole file, when it is a regular file within the limit.
    static std::optional<std::string> ReadAll(const std::string& path, std::uint64_t limit,
                                              std::string* error);
    // The path names a regular file (following links), which is not opened.
    static bool IsRegular(const std::string& path);

private:
    // Stores the reason when asked for it; false.
    static bool Refuse(std::string* error, std::string reason);

    // A descriptor, or a Windows handle; -1 when closed.
    std::intptr_t m_file = -1;
    std::uint64_t m_nSize = 0;
};
