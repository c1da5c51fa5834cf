#include "simulator/server/ParentWatch.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace sim
{

CParentWatch::CParentWatch()
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    m_parent = static_cast<std::intptr_t>(getppid());
}

CParentWatch::~CParentWatch() = default;

bool CParentWatch::ParentAlive() const
{
    // A parent that died before the watch left the program to init already; one
    // that dies later makes the program another process's child.
    return m_parent != 1 && static_cast<std::intptr_t>(getppid()) == m_parent;
}

} // namespace sim
