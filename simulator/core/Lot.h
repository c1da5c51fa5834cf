#pragma once

#include "simulator/core/Random.h"
#include "simulator/core/Site.h"
#include "simulator/core/Yield.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

// A production run. Each cycle every enabled socket that can take a device
// takes one (sites and sockets in order); a device fails with the fail rate,
// drawn from a generator seeded by the scenario. The lot ends by itself as soon
// as the passed devices reach the task count, or when no socket can take one.
class CLot
{
public:
    // With a cycle time of 0, one Advance processes at most this many devices,
    // so a caller holding a lock lets go now and then.
    static constexpr int kMaxDevicesPerAdvance = 1 << 16;

    CLot(int taskCount, int cycleTimeMs, double failRate, std::uint64_t seed,
         Clock::time_point start);

    // Processes the devices due by now on the sites' sockets (their counters
    // change). Returns the number of devices processed.
    int Advance(std::vector<CSite>& sites, Clock::time_point now);
    void Stop();

    bool Running() const { return m_bRunning; }
    // Why the lot ended: empty while running and when the task count was reached.
    const std::string& EndReason() const { return m_strEndReason; }
    int TaskCount() const { return m_nTaskCount; }
    const CYield& Counts() const { return m_counts; }
    // The counts since the previous call.
    CYield TakeYieldDelta();

private:
    bool ProcessDevice(CSocket& socket);

    int m_nTaskCount;
    int m_nCycleTimeMs;
    double m_dFailRate;
    CRandom m_random;
    Clock::time_point m_start;
    std::int64_t m_nCyclesDone = 0;
    bool m_bRunning = true;
    std::string m_strEndReason;
    CYield m_counts;
    CYield m_reported;
};
