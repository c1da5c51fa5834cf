/*
 * Starts explorer to make a named desktop, polls until that desktop can be opened, then runs the
 * program on it and waits for its end. The name ties the steps together: it goes into explorer's
 * command line, the polling and the program's startup data. Once explorer has started, it is ended
 * last whatever became of the program.
 */
#include "tests/support/system/WindowDesktop.h"

#include <windows.h>

namespace
{

constexpr DWORD kWaitMs = 120000;

void Close(PROCESS_INFORMATION& process)
{
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

} // namespace

int RunOnWindowDesktop(std::wstring commandLine, std::string& problem)
{
    // The process id keeps test processes that run side by side on separate desktops.
    std::wstring name = L"orvanta-test-" + std::to_wstring(GetCurrentProcessId());
    std::wstring explorerCommand = L"explorer.exe /desktop=" + name + L",1366x768,null";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION explorer{};
    if (CreateProcessW(nullptr, explorerCommand.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &explorer) == FALSE)
    {
        problem = "explorer.exe could not be started for a desktop of its own (error " +
                  std::to_string(GetLastError()) + ").";
        return -1;
    }
    // The desktop exists once it can be opened; the program's first window waits
    // until explorer has made its own.
    HDESK desktop = nullptr;
    const ULONGLONG deadline = GetTickCount64() + 10000;
    // The 20 ms wait on explorer paces the polling and also ends it early when explorer exits.
    while ((desktop = OpenDesktopW(name.c_str(), 0, FALSE, GENERIC_ALL)) == nullptr &&
           GetTickCount64() < deadline &&
           WaitForSingleObject(explorer.hProcess, 20) == WAIT_TIMEOUT)
    {
    }
    int exitCode = -1;
    if (desktop == nullptr)
    {
        problem = "explorer.exe made no desktop of the null display driver.";
    }
    else
    {
        // Explorer started from this same block with no desktop named; from here on it directs the
        // program to the new one.
        startup.lpDesktop = name.data();
        PROCESS_INFORMATION program{};
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &program) == FALSE)
        {
            problem = "The program could not be started on the desktop (error " +
                      std::to_string(GetLastError()) + ").";
        }
        else
        {
            DWORD code = 0;
            // On a timeout exitCode stays -1; the 1 passed to TerminateProcess is not returned.
            if (WaitForSingleObject(program.hProcess, kWaitMs) != WAIT_OBJECT_0)
            {
                TerminateProcess(program.hProcess, 1);
                problem = "The program on the desktop did not end in time.";
            }
            else if (GetExitCodeProcess(program.hProcess, &code) != FALSE)
            {
                exitCode = static_cast<int>(code);
            }
            Close(program);
        }
        CloseDesktop(desktop);
    }
    TerminateProcess(explorer.hProcess, 0);
    WaitForSingleObject(explorer.hProcess, kWaitMs);
    Close(explorer);
    return exitCode;
}
