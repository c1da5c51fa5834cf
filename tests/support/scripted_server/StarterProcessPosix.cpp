/*
 * Gives the calling process's own id, widened to qint64.
 */
#include "tests/support/scripted_server/StarterProcess.h"

#include <unistd.h>

qint64 StarterProcessId()
{
    return getpid();
}
