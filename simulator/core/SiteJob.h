#pragma once

#include "simulator/core/Lot.h"
#include "simulator/core/Random.h"
#include "simulator/core/Site.h"

#include <cstdint>
#include <string>
#include <vector>

// One job ("DoJob") on one site: every enabled socket takes one device at the
// same time, which takes one cycle; the progress runs from 0 to 100 over that
// cycle. Outcomes are drawn like a lot's.
class CSiteJob
{
public:
    static constexpr int kProgressTotal = 100;
    static constexpr int kStatusRunning = 1;
    static constexpr int kStatusDone = 2;

    enum class EOutcome
    {
        Disabled, // socket not enabled, or its adapter at its limit
        Pass,
        Fail,
    };

    CSiteJob(std::string function, int cycleTimeMs, double failRate, Clock::time_point start);

    // Moves the job on; when its cycle is over, the site's sockets take their
    // devices, drawn from the site's generator, and the job is done. Returns true
    // when the progress changed.
    bool Advance(CSite& site, CRandom& random, Clock::time_point now);

    const std::string& Function() const { return m_strFunction; }
    bool Done() const { return m_bDone; }
    int Progress() const { return m_nProgress; }
    int Status() const { return m_bDone ? kStatusDone : kStatusRunning; }
    // 0 when every enabled socket passed, else the mask of failed sockets (bit i
    // for socket i + 1); -1 when no socket could take a device.
    int Result() const { return m_nResult; }
    // One per socket of the site, filled when the job is done.
    const std::vector<EOutcome>& Outcomes() const { return m_outcomes; }

private:
    std::string m_strFunction;
    int m_nCycleTimeMs;
    double m_dFailRate;
    Clock::time_point m_start;
    int m_nProgress = 0;
    bool m_bDone = false;
    int m_nResult = 0;
    std::vector<EOutcome> m_outcomes;
};
