/*
 * Gives the parent's id, since the interpreter runs this as its child.
 */
#include "tests/support/doubles/scripted_server/StarterProcess.h"

#include "common/platform/ParentProcess.h"

qint64 StarterProcessId()
{
    return ParentProcessId();
}
