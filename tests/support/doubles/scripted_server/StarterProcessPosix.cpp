/*
 * Gives this process's own id, which exec kept from the starter.
 */
#include "tests/support/doubles/scripted_server/StarterProcess.h"

#include <unistd.h>

qint64 StarterProcessId()
{
    return getpid();
}
