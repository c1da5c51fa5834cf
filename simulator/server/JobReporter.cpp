#include "simulator/server/JobReporter.h"

#include "simulator/core/JsonText.h"
#include "simulator/server/Malformer.h"
#include "simulator/server/WireText.h"
#include "simulator/server/WireWriter.h"

#include <cstdio>

namespace
{

const char* OutcomeName(CSiteJob::EOutcome outcome)
{
    switch (outcome)
    {
    case CSiteJob::EOutcome::Pass:
        return "Pass";
    case CSiteJob::EOutcome::Fail:
        return "Fail";
    case CSiteJob::EOutcome::Disabled:
        break;
    }
    return "Disabled";
}

// The result a failing switch makes of a job: every enabled socket failed.
int FailedResult(const CSite& site)
{
    // The failed result is never 0: a mask of 5 gives 5, and an empty mask gives -1.
    const std::uint32_t mask = site.SocketMask();
    return mask == 0 ? -1 : static_cast<int>(mask);
}

} // namespace

void CJobReporter::Watch(const std::string& alias, const CFaultSwitch& fault)
{
    // The last progress starts at -1, so a job still at 0 counts as changed and gets its first
    // events. Watching an alias again replaces its earlier watch, switch included.
    m_watches[alias] = SWatch{-1, fault};
}

SServerEvent CJobReporter::Progress(const std::string& alias, int current, int total)
{
    CWireWriter data;
    data.Text(ToWire(alias)).I32(current).I32(total);
    return {"SetProgress", data.Take()};
}

int CJobReporter::AllProgress(const CServerModel& model, int* total)
{
    // Sites without a job add to neither sum, and jobs count whether they are watched or not. Two
    // jobs at 30 and 50 give 80 out of twice kProgressTotal.
    int current = 0;
    *total = 0;
    for (const CSite& site : model.Sites())
    {
        if (const CSiteJob* job = model.Job(site.m_strAlias))
        {
            current += job->Progress();
            *total += CSiteJob::kProgressTotal;
        }
    }
    return current;
}

SServerEvent CJobReporter::StatusChange(const CSite& site, const CSiteJob& job, const SWatch& watch)
{
    const EMalformed kind = watch.m_fault.m_eMalformed;
    Json::Value root(Json::objectValue);
    if (kind == EMalformed::WrongType)
    {
        root["SiteSN"] = 0;
    }
    else
    {
        root["SiteSN"] = site.m_strSerialNumber;
    }
    Json::Value sockets(Json::arrayValue);
    for (std::size_t i = 0; i < job.Outcomes().size(); ++i)
    {
        CSiteJob::EOutcome outcome = job.Outcomes()[i];
        if (watch.m_fault.m_bFail && outcome == CSiteJob::EOutcome::Pass)
        {
            outcome = CSiteJob::EOutcome::Fail;
        }
        Json::Value entry(Json::objectValue);
        if (kind == EMalformed::WrongType)
        {
            entry["SKT"] = std::to_string(i + 1);
        }
        else
        {
            entry["SKT"] = static_cast<int>(i + 1);
        }
        entry["Status"] = OutcomeName(outcome);
        sockets.append(entry);
    }
    if (kind != EMalformed::MissingMember)
    {
        root["SKTStatus"] = sockets;
    }

    CWireWriter data;
    if (kind == EMalformed::NotJson)
    {
        data.Text("StatusChange of " + ToWire(site.m_strAlias) + ": no JSON here");
    }
    else
    {
        data.Text(ToWire(RenderJsonText(root)));
    }
    if (kind == EMalformed::Truncated || kind == EMalformed::FullBuffer)
    {
        return {"StatusChange", CMalformer::Apply(kind, data.Bytes())};
    }
    return {"StatusChange", data.Take()};
}

std::vector<SServerEvent> CJobReporter::Collect(CServerModel& model)
{
    std::vector<SServerEvent> events;
    for (auto it = m_watches.begin(); it != m_watches.end();)
    {
        const std::string& alias = it->first;
        SWatch& watch = it->second;
        const std::size_t first = events.size();
        // Every event of the job is shaped by the switch its "DoJob" had.
        const auto shape = [&events, first, &watch]
        {
            for (std::size_t i = first; i < events.size(); ++i)
            {
                events[i].ShapeBy(watch.m_fault);
            }
        };
        const CSite* site = model.FindSite(alias);
        const CSiteJob* job = model.Job(alias);
        if (!site || !job)
        {
            it = m_watches.erase(it);
            continue;
        }
        // A job told to end the program stops after its first progress, done or not.
        const int progress = watch.m_fault.m_bExitMidJob && job->Done()
                                 ? CSiteJob::kProgressTotal / 2
                                 : job->Progress();
        const bool bDone = job->Done() && !watch.m_fault.m_bExitMidJob;
        if (progress != watch.m_nLastProgress)
        {
            watch.m_nLastProgress = progress;
            int total = 0;
            const int all = AllProgress(model, &total);
            const std::optional<int> chosen = watch.m_fault.m_nProgressTotal;
            events.push_back(Progress(alias, progress, chosen.value_or(CSiteJob::kProgressTotal)));
            events.push_back(Progress("ALL", all, chosen.value_or(total)));
            CWireWriter status;
            status.Text(ToWire(alias))
                .U32(site->SocketMask())
                .I32(bDone ? CSiteJob::kStatusDone : CSiteJob::kStatusRunning);
            events.push_back({"SetStatus", status.Take()});
        }
        if (watch.m_fault.m_bExitMidJob)
        {
            m_bExitDue = true;
            shape();
            ++it;
            continue;
        }
        if (!bDone)
        {
            shape();
            ++it;
            continue;
        }
        const int result = watch.m_fault.m_bFail ? FailedResult(*site) : job->Result();
        char line[256];
        std::snprintf(line, sizeof line, "站点%s的%s作业已结束，结果为0x%08X。", alias.c_str(),
                      job->Function().c_str(), static_cast<unsigned>(result));
        events.push_back(SServerEvent::Output(0, line));
        events.push_back(StatusChange(*site, *job, watch));
        CWireWriter jobResult;
        jobResult.Text(ToWire(alias))
            .Text(ToWire(job->Function()))
            .U32(site->SocketMask())
            .I32(result);
        events.push_back({"SetJobResult", jobResult.Take()});
        shape();
        it = m_watches.erase(it);
    }
    return events;
}
