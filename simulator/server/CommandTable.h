#pragma once

#include "simulator/core/FaultSwitch.h"
#include "simulator/core/ServerModel.h"
#include "simulator/server/JobReporter.h"
#include "simulator/server/ServerEvent.h"
#include "simulator/server/WireReader.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The answer to one command: its result, its output bytes (when it has any) and
// the events that complete it, sent right after the return.
struct SCommandReply
{
    std::int32_t m_nResult = -1;
    std::optional<std::string> m_output;
    std::vector<SServerEvent> m_after;
};

// Every command the server answers, over one model of the server. A short input,
// an unknown alias or a refused operation answers -1.
class CCommandTable
{
public:
    static constexpr std::int32_t TagUniqueId = 0x20000300;
    static constexpr std::int32_t TagMarginTest = 0x20000800;
    static constexpr int SnBlockSize = 26;

    CCommandTable(CServerModel& model, bool bDemo);

    bool Knows(std::string_view name) const { return m_handlers.count(name) != 0; }
    // The alias a site command names first in its input; empty for other commands.
    std::string SiteOf(std::string_view name, const std::optional<std::string>& input) const;
    // The fault's Fail and Malformed take effect here: synchronous commands fail
    // with -1, asynchronous ones report a failed outcome in their event.
    SCommandReply Run(std::string_view name, const std::optional<std::string>& input,
                      const CFaultSwitch& fault);

    // Job events since the last call; see CJobReporter.
    std::vector<SServerEvent> AdvanceJobs(Clock::time_point now);
    bool JobsRunning() const { return m_jobs.Watching(); }
    bool ExitDue() const { return m_jobs.ExitDue(); }

    // One line for the monitor.
    std::string MonitorLine() const;

private:
    using FHandler = SCommandReply (CCommandTable::*)(CWireReader&, const CFaultSwitch&);

    SCommandReply SiteScanAndConnect(CWireReader& input, const CFaultSwitch& fault);
    SCommandReply LoadProject(CWireReader& input, const CFaultSwitch& fault);
    SCommandReply SetSNStrategy(CWireReader& input, const CFaultSwitch& fault);
    SCommandReply InitSiteEnv(CWireReader& input, const CFaultSwitch& fault);
    SCommandReply GetProjectInfo(CWireReader& input, const CFaultSwitch& fault);
    SCommandReply SiteDisconnect(CWireReader& input, const CFaultSwitch& fault);
    SCommandReply DoJob(CWireReader& input, const CFaultSwitch& fault);
    SCommandReply GetAdapterEn(CWireReader& input, const CFaultSwitch& fault);
    SCommandReply SetAdapterEn(CWireReader& input, const CFaultSwitch& fault);
    SCommandReply EnableSN(CWireReader& input, const CFaultSwitch& fault);
    SCommandReply SetSN(CWireReader& input, const CFaultSwitch& fault);
    SCommandReply GetSktCounter(CWireReader& input, const CFaultSwitch& fault);
    SCommandReply GetErrCode(CWireReader& input, const CFaultSwitch& fault);
    SCommandReply GetSktInfoExt(CWireReader& input, const CFaultSwitch& fault);
    SCommandReply DoCustom(CWireReader& input, const CFaultSwitch& fault);

    // The connected site named by the next text of the input, or nullptr.
    CSite* ReadSite(CWireReader& input);
    // The socket count of counter and error code replies: the switch's or eight.
    static int SocketCount(const CFaultSwitch& fault);
    std::string UniqueIdResult(const CSite& site, const CFaultSwitch& fault) const;
    std::string MarginResult(const CSite& site, bool bFail) const;

    CServerModel& m_model;
    bool m_bDemo;
    std::map<std::string, FHandler, std::less<>> m_handlers;
    std::set<std::string, std::less<>> m_asyncCommands;
    std::set<std::string, std::less<>> m_siteCommands;
    std::set<std::string> m_envReady;
    std::set<std::string> m_snEnabled;
    std::optional<std::string> m_strSncPath;
    CJobReporter m_jobs;
};
