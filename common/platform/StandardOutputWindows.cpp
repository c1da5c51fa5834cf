#include "common/platform/StandardOutput.h"

#include <io.h>
#include <windows.h>

namespace
{

bool IsConsole(DWORD standardHandle)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

} // namespace

std::FILE* SetStandardOutputAside()
{
    const int outFd = _dup(_fileno(stdout));
    if (outFd < 0)
        return stdout;
    std::FILE* stream = _fdopen(outFd, "w");
    if (!stream)
    {
        _close(outFd);
        return stdout;
    }
    std::fflush(stdout);
    _dup2(_fileno(stderr), _fileno(stdout));
    return stream;
}

CUtf8ConsoleOutput::CUtf8ConsoleOutput()
{
    if (!IsConsole(STD_OUTPUT_HANDLE) && !IsConsole(STD_ERROR_HANDLE))
        return;
    const UINT previous = GetConsoleOutputCP();
    if (previous != 0 && previous != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        m_previousCodePage = previous;
}

CUtf8ConsoleOutput::~CUtf8ConsoleOutput()
{
    // The console outlives the program: the shell that started it reads the code page
    // it had.
    if (m_previousCodePage != 0)
        SetConsoleOutputCP(m_previousCodePage);
}
