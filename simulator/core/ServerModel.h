#pragma once

#include "simulator/core/Lot.h"
#include "simulator/core/Project.h"
#include "simulator/core/Random.h"
#include "simulator/core/Scenario.h"
#include "simulator/core/SiteJob.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One simulated server: its connected sites, its project, its lot and the jobs
// of its sites. Not thread-safe: a front that calls it from several threads
// holds one lock around it. Time is passed in, so the model never sleeps.
class CServerModel
{
public:
    explicit CServerModel(const CScenario& scenario);
    CServerModel(const CServerModel&) = delete;
    CServerModel& operator=(const CServerModel&) = delete;

    const CScenario& Scenario() const { return m_scenario; }
    // A scenario read again: its sites count from the next connect, its timing
    // from the next lot or job.
    void SetScenario(const CScenario& scenario) { m_scenario = scenario; }

    // Connects the scenario's sites (or the demo sites); Disconnect drops them and
    // ends the lot and the jobs. Counters of the sockets start afresh on a connect.
    void ConnectSites(bool demo);
    // Keeps only the sites whose aliases are listed (all when the list is empty).
    void KeepSites(const std::vector<std::string>& aliases);
    void Disconnect();
    std::vector<CSite>& Sites() { return m_sites; }
    const std::vector<CSite>& Sites() const { return m_sites; }
    CSite* FindSite(std::string_view alias);

    void SetProject(CProject project) { m_project = std::move(project); }
    void ClearProject() { m_project.reset(); }
    const std::optional<CProject>& Project() const { return m_project; }

    // Starts a lot of the project's task count; false with the reason when there
    // is no project, no enabled socket, or a lot runs already.
    bool StartLot(Clock::time_point now, std::string* error);
    void StopLot();
    // The running or the last lot; nullptr before the first.
    CLot* Lot() { return m_lot.get(); }
    const CLot* Lot() const { return m_lot.get(); }

    // Starts a job on the site; false with the reason for an unknown site, an
    // empty function name or a job that is still running there.
    bool StartJob(std::string_view alias, std::string function, Clock::time_point now,
                  std::string* error);
    // The running or the last job of the site; nullptr when none.
    const CSiteJob* Job(std::string_view alias) const;

    // Moves the lot and the jobs on to now.
    void Advance(Clock::time_point now);
    // A lot or a job is running, so Advance has work to do.
    bool Busy() const;

private:
    CScenario m_scenario;
    std::vector<CSite> m_sites;
    std::optional<CProject> m_project;
    std::unique_ptr<CLot> m_lot;
    std::uint64_t m_nLotsStarted = 0;
    struct CJobSlot
    {
        CRandom m_random; // one per site, so each site's outcomes follow the seed alone
        std::unique_ptr<CSiteJob> m_job;
    };
    std::map<std::string, CJobSlot, std::less<>> m_jobs;
};
