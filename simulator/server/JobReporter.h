#pragma once

#include "simulator/core/FaultSwitch.h"
#include "simulator/core/ServerModel.h"
#include "simulator/server/ServerEvent.h"

#include <map>
#include <string>
#include <vector>

// Turns the jobs started by "DoJob" into the events a client follows them by:
// "SetProgress" for the site and for "ALL", "SetStatus" while it runs, and when it
// is done an "Output" line, "StatusChange" and "SetJobResult".
class CJobReporter
{
public:
    // Starts following the site's job with the switch given to its "DoJob".
    void Watch(const std::string& alias, const CFaultSwitch& fault);
    void Forget(const std::string& alias) { m_watches.erase(alias); }
    bool Watching() const { return !m_watches.empty(); }

    // The events for every change since the last call; finished jobs are
    // reported once and then no longer followed.
    std::vector<SServerEvent> Collect(CServerModel& model);
    // A job told to end the program midway has reported its first progress.
    bool ExitDue() const { return m_bExitDue; }

private:
    struct SWatch
    {
        int m_nLastProgress = -1;
        CFaultSwitch m_fault;
    };

    static SServerEvent Progress(const std::string& alias, int current, int total);
    static SServerEvent StatusChange(const CSite& site, const CSiteJob& job, const SWatch& watch);
    static int AllProgress(const CServerModel& model, int* total);

    std::map<std::string, SWatch> m_watches;
    bool m_bExitDue = false;
};
