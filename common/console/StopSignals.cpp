/*
 * Hands back the very set it blocks, so that the caller can wait on those signals.
 */
#include "common/console/StopSignals.h"

#include <pthread.h>

sigset_t BlockStopSignals()
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    return stopSignals;
}
