#include "simulator/core/SiteJob.h"

#include <algorithm>

CSiteJob::CSiteJob(std::string function, int cycleTimeMs, double failRate, Clock::time_point start)
    : m_strFunction(std::move(function)), m_nCycleTimeMs(std::max(cycleTimeMs, 0)),
      m_dFailRate(failRate), m_start(start)
{
}

bool CSiteJob::Advance(CSite& site, CRandom& random, Clock::time_point now)
{
    if (m_bDone)
    {
        return false;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start).count();
    const int before = m_nProgress;
    if (m_nCycleTimeMs > 0 && elapsed < m_nCycleTimeMs)
    {
        m_nProgress = static_cast<int>(elapsed * kProgressTotal / m_nCycleTimeMs);
        return m_nProgress != before;
    }
    m_nProgress = kProgressTotal;
    m_bDone = true;
    m_outcomes.assign(site.m_sockets.size(), EOutcome::Disabled);
    bool any = false;
    for (size_t i = 0; i < site.m_sockets.size(); ++i)
    {
        CSocket& socket = site.m_sockets[i];
        if (!socket.CanTake())
        {
            continue;
        }
        any = true;
        const bool pass = random.NextUnit() >= m_dFailRate;
        socket.Take(pass);
        if (!pass)
        {
            m_nResult |= 1 << i;
        }
        m_outcomes[i] = pass ? EOutcome::Pass : EOutcome::Fail;
    }
    if (!any)
    {
        m_nResult = -1;
    }
    return true;
}
