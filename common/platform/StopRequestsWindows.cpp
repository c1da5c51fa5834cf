#include "common/platform/StopRequests.h"

#include <atomic>

#include <windows.h>

namespace
{

std::atomic<int> g_pending{0};
// Set by the console's handler thread, so that the waiter wakes at once.
HANDLE g_arrived = nullptr;

BOOL WINAPI OnConsoleControl(DWORD type)
{
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && type != CTRL_CLOSE_EVENT)
    {
        return FALSE;
    }
    ++g_pending;
    SetEvent(g_arrived);
    // The system ends the process as soon as the handler returns from a close, so it
    // waits here while the program stops; the program's own end, or the system's
    // limit of a few seconds, ends the wait.
    if (type == CTRL_CLOSE_EVENT)
    {
        Sleep(INFINITE);
    }
    return TRUE;
}

bool TakeOne()
{
    int pending = g_pending.load();
    while (pending > 0 && !g_pending.compare_exchange_weak(pending, pending - 1))
    {
    }
    return pending > 0;
}

} // namespace

CStopRequests::CStopRequests()
{
    g_arrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
}

// The event stays: a handler thread that is already running may still set it.
CStopRequests::~CStopRequests()
{
    SetConsoleCtrlHandler(&OnConsoleControl, FALSE);
}

bool CStopRequests::Wait(std::chrono::milliseconds timeout)
{
    if (TakeOne())
    {
        return true;
    }
    WaitForSingleObject(g_arrived, static_cast<DWORD>(timeout.count()));
    return TakeOne();
}

int CStopRequests::TakePending()
{
    return g_pending.exchange(0);
}
