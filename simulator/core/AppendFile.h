#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A file that records are appended to, each with one write at the file's end, so
// that the records of several processes appending at once stay whole. The file
// is not handed to child processes.
class CAppendFile
{
public:
    CAppendFile() = default;
    ~CAppendFile() { Close(); }
    CAppendFile(const CAppendFile&) = delete;
    CAppendFile& operator=(const CAppendFile&) = delete;

    // Opens the file, creating it; false when it cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_file != -1; }
    bool Append(std::string_view bytes);

private:
    // A descriptor, or a Windows handle; -1 when closed.
    std::intptr_t m_file = -1;
};
