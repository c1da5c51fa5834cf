#include "simulator/core/ServerModel.h"

#include "simulator/core/Checksum64.h"

#include <algorithm>

namespace
{

// A different seed for each lot and each site's jobs, all following the scenario's.
std::uint64_t Derived(std::uint64_t seed, std::uint64_t salt)
{
    // The multiplication spreads small salts such as 1, 2 and 3 over all 64 bits. It is unsigned,
    // so an overflow wraps and is well defined.
    CRandom mix(seed ^ (salt * 0x9e3779b97f4a7c15ULL));
    return mix.Next();
}

std::uint64_t AliasSalt(std::string_view alias)
{
    // The salt comes from the alias text, so a site's draws do not depend on its place in the
    // list.
    CChecksum64 salt;
    salt.Update(alias);
    return salt.Value();
}

} // namespace

CServerModel::CServerModel(const CScenario& scenario) : m_scenario(scenario) {}

void CServerModel::ConnectSites(bool demo)
{
    Disconnect();
    // The sites are copied, so what happens to their sockets leaves the scenario as it was.
    m_sites = demo ? CScenario::DemoSites() : m_scenario.Sites();
}

void CServerModel::KeepSites(const std::vector<std::string>& aliases)
{
    if (aliases.empty())
    {
        return;
    }
    std::erase_if(
        m_sites, [&aliases](const CSite& site)
        { return std::find(aliases.begin(), aliases.end(), site.m_strAlias) == aliases.end(); });
}

void CServerModel::Disconnect()
{
    // The lot is stopped but kept, so Lot() still gives the last one. Clearing the jobs drops
    // their generators too, so a site's draws begin again after a reconnect.
    StopLot();
    m_jobs.clear();
    m_sites.clear();
}

CSite* CServerModel::FindSite(std::string_view alias)
{
    const auto it = std::find_if(m_sites.begin(), m_sites.end(),
                                 [alias](const CSite& site) { return site.m_strAlias == alias; });
    // The pointer leads into m_sites and ends with the next ConnectSites, KeepSites or Disconnect.
    return it == m_sites.end() ? nullptr : &*it;
}

bool CServerModel::StartLot(Clock::time_point now, std::string* error)
{
    const auto fail = [error](const char* reason)
    {
        if (error)
        {
            *error = reason;
        }
        return false;
    };
    if (!m_project)
    {
        return fail("no project is loaded");
    }
    if (m_lot && m_lot->Running())
    {
        return fail("a lot is running already");
    }
    const bool anySocket = std::any_of(m_sites.begin(), m_sites.end(),
                                       [](const CSite& site) { return site.EnabledCount() > 0; });
    if (!anySocket)
    {
        return fail("no socket is enabled");
    }
    m_lot = std::make_unique<CLot>(m_project->m_nTaskCount, m_scenario.CycleTimeMs(),
                                   m_scenario.FailRate(),
                                   Derived(m_scenario.Seed(), ++m_nLotsStarted), now);
    return true;
}

void CServerModel::StopLot()
{
    if (m_lot)
    {
        m_lot->Stop();
    }
}

bool CServerModel::StartJob(std::string_view alias, std::string function, Clock::time_point now,
                            std::string* error)
{
    const auto fail = [error](std::string reason)
    {
        if (error)
        {
            *error = std::move(reason);
        }
        return false;
    };
    if (!FindSite(alias))
    {
        return fail("no site is called " + std::string(alias));
    }
    if (function.empty())
    {
        return fail("no function was named");
    }
    auto it = m_jobs.find(alias);
    if (it == m_jobs.end())
    {
        it = m_jobs
                 .emplace(std::string(alias),
                          CJobSlot{CRandom(Derived(m_scenario.Seed(), AliasSalt(alias))), nullptr})
                 .first;
    }
    if (it->second.m_job && !it->second.m_job->Done())
    {
        return fail("a job is running on " + std::string(alias));
    }
    it->second.m_job = std::make_unique<CSiteJob>(std::move(function), m_scenario.CycleTimeMs(),
                                                  m_scenario.FailRate(), now);
    return true;
}

const CSiteJob* CServerModel::Job(std::string_view alias) const
{
    const auto it = m_jobs.find(alias);
    return it == m_jobs.end() ? nullptr : it->second.m_job.get();
}

void CServerModel::Advance(Clock::time_point now)
{
    if (m_lot && m_lot->Running())
    {
        m_lot->Advance(m_sites, now);
    }
    for (auto& [alias, slot] : m_jobs)
    {
        if (CSite* site = FindSite(alias); site && slot.m_job)
        {
            slot.m_job->Advance(*site, slot.m_random, now);
        }
    }
}

bool CServerModel::Busy() const
{
    if (m_lot && m_lot->Running())
    {
        return true;
    }
    return std::any_of(m_jobs.begin(), m_jobs.end(),
                       [](const auto& entry)
                       { return entry.second.m_job && !entry.second.m_job->Done(); });
}
