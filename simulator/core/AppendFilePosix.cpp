#include "simulator/core/AppendFile.h"

#include "simulator/core/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

bool CAppendFile::Open(const std::string& path)
{
    Close();
    m_file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    return IsOpen();
}

void CAppendFile::Close()
{
    if (IsOpen())
    {
        ::close(static_cast<int>(m_file));
    }
    m_file = -1;
}

bool CAppendFile::Append(std::string_view bytes)
{
    return IsOpen() && WriteWhole(m_file, bytes);
}
