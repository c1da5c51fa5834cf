#include "common/platform/StopRequests.h"

#include <csignal>
#include <ctime>

#include <pthread.h>

namespace
{

sigset_t StopSignals()
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    return stopSignals;
}

bool TakeOne(std::chrono::nanoseconds timeout)
{
    const sigset_t stopSignals = StopSignals();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const timespec wait{static_cast<std::time_t>(seconds.count()),
                        static_cast<long>((timeout - seconds).count())};
    return sigtimedwait(&stopSignals, nullptr, &wait) > 0;
}

} // namespace

CStopRequests::CStopRequests()
{
    const sigset_t stopSignals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
}

// The signals stay blocked: one that came late would otherwise end the program on
// its way out.
CStopRequests::~CStopRequests() = default;

bool CStopRequests::Wait(std::chrono::milliseconds timeout)
{
    return TakeOne(timeout);
}

int CStopRequests::TakePending()
{
    int taken = 0;
    while (TakeOne(std::chrono::nanoseconds(0)))
    {
        ++taken;
    }
    return taken;
}
