/*
 * Sends SIGINT by process id; no preparation before the start is needed.
 */
#include "tests/support/system/ProcessInterrupt.h"

#include <signal.h>

void MakeInterruptible(QProcess&) {}

bool InterruptProcess(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), SIGINT) == 0;
}
