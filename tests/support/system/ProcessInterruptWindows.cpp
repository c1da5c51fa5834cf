/*
 * Puts the child in a new process group, whose id equals the child's process id, so that
 * Ctrl-Break can be aimed at it alone.
 */
#include "tests/support/system/ProcessInterrupt.h"

#include <windows.h>

void MakeInterruptible(QProcess& process)
{
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments)
                                              { arguments->flags |= CREATE_NEW_PROCESS_GROUP; });
}

bool InterruptProcess(qint64 pid)
{
    return GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, static_cast<DWORD>(pid)) != 0;
}
