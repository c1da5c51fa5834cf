#include "simulator/core/Lot.h"

#include <algorithm>

CLot::CLot(int taskCount, int cycleTimeMs, double failRate, std::uint64_t seed,
           Clock::time_point start)
    : m_nTaskCount(taskCount), m_nCycleTimeMs(std::max(cycleTimeMs, 0)), m_dFailRate(failRate),
      m_random(seed), m_start(start)
{
    // A task count of 0 or less gives a lot that has already ended, with no reason set.
    m_bRunning = m_nTaskCount > 0;
}

bool CLot::ProcessDevice(CSocket& socket)
{
    // The draw is below 1, so a rate of 0 passes every device and a rate of 1 fails every one.
    const bool pass = m_random.NextUnit() >= m_dFailRate;
    socket.Take(pass);
    ++m_counts.m_nTotal;
    ++(pass ? m_counts.m_nPass : m_counts.m_nFail);
    return pass;
}

int CLot::Advance(std::vector<CSite>& sites, Clock::time_point now)
{
    int processed = 0;
    while (m_bRunning && processed < kMaxDevicesPerAdvance)
    {
        if (m_nCycleTimeMs > 0)
        {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start).count();
            if (elapsed / m_nCycleTimeMs <= m_nCyclesDone)
            {
                break;
            }
        }
        bool any = false;
        for (CSite& site : sites)
        {
            for (CSocket& socket : site.m_sockets)
            {
                if (!m_bRunning || !socket.CanTake())
                {
                    continue;
                }
                any = true;
                ++processed;
                if (ProcessDevice(socket) && m_counts.m_nPass >= m_nTaskCount)
                {
                    m_bRunning = false;
                }
            }
        }
        ++m_nCyclesDone;
        if (!any)
        {
            m_bRunning = false;
            m_strEndReason = "no socket can take a device";
        }
    }
    return processed;
}

void CLot::Stop()
{
    if (m_bRunning)
    {
        m_strEndReason = "stopped";
    }
    m_bRunning = false;
}

CYield CLot::TakeYieldDelta()
{
    CYield delta{m_counts.m_nTotal - m_reported.m_nTotal, m_counts.m_nPass - m_reported.m_nPass,
                 m_counts.m_nFail - m_reported.m_nFail};
    m_reported = m_counts;
    return delta;
}
