#include "simulator/server/ParentWatch.h"

#include "common/platform/ParentProcess.h"

#include <csignal>
#include <sys/prctl.h>

CParentWatch::CParentWatch()
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    m_parent = static_cast<std::intptr_t>(ParentProcessId());
}

CParentWatch::~CParentWatch() = default;

bool CParentWatch::ParentAlive() const
{
    // A parent that died before the watch left the program to init already; one
    // that dies later makes the program another process's child.
    return m_parent != 1 && static_cast<std::intptr_t>(ParentProcessId()) == m_parent;
}
