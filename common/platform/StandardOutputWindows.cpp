#include "common/platform/StandardOutput.h"
#include "common/platform/WideText.h"

#include <io.h>
#include <windows.h>

namespace
{

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

} // namespace

std::FILE* SetStandardOutputAside()
{
    const int outFd = _dup(_fileno(stdout));
    if (outFd < 0)
    {
        return stdout;
    }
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

void ShowOutputInStartingConsole()
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE)
    {
        return;
    }
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
    {
        return;
    }
    // Both streams, each reopened on the console; a failure leaves it going nowhere.
    std::FILE* ignored = nullptr;
    (void)freopen_s(&ignored, "CONOUT$", "w", stdout);
    (void)freopen_s(&ignored, "CONOUT$", "w", stderr);
}

void WriteText(std::FILE* stream, std::string_view text)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (!IsConsole(handle))
    {
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fflush(stream);
        return;
    }
    std::fflush(stream);
    const std::wstring wide = WideFromUtf8(text);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

struct CUtf8ConsoleOutput::State
{
    // The code page to give back; 0 where none was changed.
    UINT previousCodePage = 0;
};

CUtf8ConsoleOutput::CUtf8ConsoleOutput() : m_state(std::make_unique<State>())
{
    if (!IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)) && !IsConsole(GetStdHandle(STD_ERROR_HANDLE)))
    {
        return;
    }
    const UINT previous = GetConsoleOutputCP();
    if (previous != 0 && previous != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
    {
        m_state->previousCodePage = previous;
    }
}

CUtf8ConsoleOutput::~CUtf8ConsoleOutput()
{
    // The console outlives the program: the shell that started it reads the code page
    // it had.
    if (m_state->previousCodePage != 0)
    {
        SetConsoleOutputCP(m_state->previousCodePage);
    }
}
