/*
 * Runs one job from the command line through the same server section that the dialog uses, with no
 * window. Run sets the deadline, goes through Steps and then stops the server, whatever the steps
 * returned. Events from the server reach the callbacks set in the constructor, which note them in
 * m_events, m_jobResults and m_droppedEvents; WaitFor runs the Qt event loop until the awaited
 * note is there. Stop requests, the deadline and a lost connection are looked at between steps and
 * during waits, and Explain prints the reason once.
 */
#include "corvane/run/JobRunner.h"

#include "common/console/RunOutput.h"
#include "corvane/app/ServerTraits.h"
#include "corvane/app/WireText.h"
#include "corvane/control/VxsvcContract.h"
#include "corvane/payload/Serial.h"
#include "corvane/sites/SiteCommand.h"
#include "corvane/sites/SiteText.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>

namespace event = vxsvc::event;

namespace
{

// How often the waits look at the stop request and the deadline.
constexpr int kTickMs = 50;
// How long the server's stop may take beyond the run's deadline before it is killed.
constexpr int kStopGraceMs = 800;

// The cast makes a negative result print as its 32-bit pattern: -1 gives 0xFFFFFFFF. The ten
// characters and the zero byte fit the array.
std::string Hex8(std::int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

} // namespace

// The callbacks capture `this`, so the object has to stay at its address while they are installed.
CJobRunner::CJobRunner(const JobOptions& options, CRunOutput& output)
    : m_options(options), m_output(output),
      m_server(Server1Traits(), m_svc, nullptr, nullptr, m_config, {}), m_dispatch(m_server, 0)
{
    m_server.m_lineSink = [this](std::string_view text) { m_output.LogLine(text); };
    m_dispatch.m_onEvent = [this](const std::string& name) { ++m_events[name]; };
    m_dispatch.m_onDroppedEvent = [this](const std::string& name) { m_droppedEvents.insert(name); };
    m_dispatch.m_onJobResult = [this](const std::string& alias, std::int32_t result)
    {
        // Takes the first result of a site whose job was started and drops the rest: if a site
        // reports 0 and then 5, the 0 stays.
        if (m_jobsStarted.count(alias) == 0 || m_jobResults.count(alias) != 0)
        {
            return;
        }
        m_jobResults[alias] = result;
        m_output.LogLine(SiteDisplayText(alias) + " job result: " + Hex8(result));
    };
    // Attached after the callbacks are set, so that an event arriving early finds them in place.
    m_dispatch.Attach();
    m_previousHandler =
        SetPromptHandler([this](const PromptRequest& request) { return Answer(request); });
    // The timer's events wake the event loop in WaitFor; without them a silent server would keep
    // it blocked past the deadline.
    m_tick.setInterval(kTickMs);
    m_svc.SetInterruption([this] { return Interrupted(); });
}

CJobRunner::~CJobRunner()
{
    // The handler set by the constructor captures this object, so it has to be replaced before the
    // object is gone.
    SetPromptHandler(m_previousHandler);
}

PromptAnswer CJobRunner::Answer(const PromptRequest& request)
{
    // The server section tells its outcomes in message boxes; no step asks a question.
    m_output.PromptLine(request.text);
    return {};
}

// The time limit counts from this call, not from construction. `stopsTaken` tells how many stop
// requests have come so far and may be empty. A server that does not stop in time turns even a
// successful job into kJobFailed.
int CJobRunner::Run(const std::function<int()>& stopsTaken)
{
    m_stopsTaken = stopsTaken;
    m_deadline = QDeadlineTimer(std::chrono::seconds(m_options.nTimeoutS));
    m_tick.start();
    const int code = Steps();
    const bool stoppedInTime = StopServer();
    m_tick.stop();
    return stoppedInTime ? code : kJobFailed;
}

// True from the first stop request on, unlike Interrupted, which takes a second one.
bool CJobRunner::Cut() const
{
    return (m_stopsTaken && m_stopsTaken() > 0) || m_deadline.hasExpired();
}

// While the server is being stopped the later stop deadline counts: the run's own may have passed
// already and would break off the stop at once.
bool CJobRunner::Interrupted() const
{
    // A first stop request waits for the call under way, which ends in bounded time;
    // the run ends at the next step.
    return (m_stopsTaken && m_stopsTaken() > 1) ||
           (m_bStopping ? m_stopDeadline : m_deadline).hasExpired();
}

// Returns true when the run has to end, and prints why the first time. A stop request is told
// before an expired time limit, and both before a lost connection, which counts only once the
// server was started. The text names what m_strWhat holds, so that is set before each step.
bool CJobRunner::Explain()
{
    if (m_bToldWhy)
    {
        return true;
    }
    std::string why;
    if (m_stopsTaken && m_stopsTaken() > 0)
    {
        why = "Stopped while waiting for " + m_strWhat + ".";
    }
    else if (m_deadline.hasExpired())
    {
        why = "The time limit of " + std::to_string(m_options.nTimeoutS) +
              " s ran out while waiting for " + m_strWhat + ".";
    }
    else if (m_server.m_bStarted == 1 && !m_svc.IsConnected())
    {
        why = "The server ended or closed the connection while waiting for " + m_strWhat + ".";
    }
    else
    {
        return false;
    }
    m_bToldWhy = true;
    m_output.RunnerLine(why);
    return true;
}

int CJobRunner::Steps()
{
    m_server.m_nPort = m_options.nPort;
    m_server.m_bDemo = m_options.bDemo ? 1 : 0;
    m_server.m_strProjPath = m_options.strProject;
    m_server.m_strSites = m_options.strSites;

    m_strWhat = "the server's start";
    // The same call starts and stops, depending on the section's state; StopServer uses it for the
    // other direction.
    m_server.OnStartStop(m_options.strServer);
    if (m_server.m_bStarted != 1)
    {
        // The general message is for a start that failed without a stop request or a timeout to
        // explain it.
        if (!Explain())
        {
            m_output.RunnerLine("The server program " + m_options.strServer + " did not start.");
        }
        return kJobFailed;
    }
    m_strWhat = "the sites' connection";
    m_server.OnConnect();
    if (Explain())
    {
        return kJobFailed;
    }
    if (m_server.m_sites.empty())
    {
        m_output.RunnerLine("No site is connected.");
        return kJobFailed;
    }
    std::string names;
    for (const SiteInfo& site : m_server.m_sites)
    {
        names += (names.empty() ? "" : ", ") + SiteDisplayText(site.Alias);
    }
    m_output.RunnerLine("Connected sites: " + names + ".");

    // Forgotten before the call, so that an earlier event does not pass for this load's result.
    // Erasing after the call could lose a result that came during it.
    m_events.erase(event::SetLoadResult);
    m_strWhat = "the project's load";
    const bool loading = m_server.OnLoadProject();
    if (Explain() || !loading ||
        WaitFor([this] { return m_events.count(event::SetLoadResult) != 0; },
                "the project's load result", event::SetLoadResult) != Wait::Done)
    {
        return kJobFailed;
    }
    // The event tells that a result has come; this flag tells whether the project was loaded.
    if (m_server.m_bProjectLoaded != 1)
    {
        m_output.RunnerLine("The project " + m_options.strProject + " was not loaded.");
        return kJobFailed;
    }

    m_events.erase(event::SetInitResult);
    m_strWhat = "the sites' initialisation";
    const bool initialising = m_server.OnInitSiteEnv(nullptr);
    // The wait ends with the event alone; whether a site is ready is checked for each one in
    // StartJobs.
    if (Explain() || !initialising ||
        WaitFor([this] { return m_events.count(event::SetInitResult) != 0; },
                "the sites' initialisation result", event::SetInitResult) != Wait::Done)
    {
        return kJobFailed;
    }

    m_strWhat = "the job results";
    StartJobs();
    if (Explain())
    {
        return kJobFailed;
    }
    if (m_jobsStarted.empty())
    {
        m_output.RunnerLine("No site runs the job.");
        return kJobFailed;
    }
    // Comparing the sizes is enough: results are kept only for started sites, and a refused job is
    // taken out of both collections.
    if (WaitFor([this] { return m_jobResults.size() == m_jobsStarted.size(); }, "the job results",
                event::SetJobResult) != Wait::Done)
    {
        return kJobFailed;
    }
    return JobOutcome();
}

// Sends the job to each initialised site in turn. It returns nothing: Steps sees a failure from
// Explain or from an empty m_jobsStarted.
void CJobRunner::StartJobs()
{
    const std::optional<std::string> function = PayloadText(m_options.strFunction);
    if (!function)
    {
        m_output.RunnerLine("The function name " + m_options.strFunction +
                            " has characters that cannot be sent.");
        return;
    }
    for (const SiteInfo& site : m_server.m_sites)
    {
        // Looked at before each site, because a stop request or a lost connection can come while
        // the previous command is sent.
        if (Cut() || !m_svc.IsConnected())
        {
            return;
        }
        const std::string name = SiteDisplayText(site.Alias);
        if (site.EnvReady != 1)
        {
            m_output.RunnerLine(name + " is not initialised, so it runs no job.");
            continue;
        }
        // Noted first: the job's result may come before the command's return.
        m_jobsStarted.insert(site.Alias);
        const SiteCommandResult sent = SendSiteCommand(
            m_svc, site, vxsvc::command::DoJob, [&](CSerial& payload) { payload << *function; });
        // The result goes too, since one may have come while the command was under way; left
        // behind, it would upset the comparison of sizes in Steps.
        if (!sent.bSent || sent.nResult != 0)
        {
            m_jobsStarted.erase(site.Alias);
            m_jobResults.erase(site.Alias);
            m_output.RunnerLine(name + " did not take the job " + m_options.strFunction +
                                " (result " + std::to_string(sent.nResult) + ").");
        }
    }
}

// Counts over all connected sites, not just those that ran the job. With three sites, one of them
// not initialised and two reporting 0, it prints "1 of 3" and the run fails.
int CJobRunner::JobOutcome() const
{
    std::size_t failed = 0;
    for (const SiteInfo& site : m_server.m_sites)
    {
        const auto result = m_jobResults.find(site.Alias);
        if (result == m_jobResults.end() || result->second != 0)
        {
            ++failed;
        }
    }
    if (failed != 0)
    {
        m_output.RunnerLine(std::to_string(failed) + " of " +
                            std::to_string(m_server.m_sites.size()) +
                            " sites did not complete the job with result 0.");
        return kJobFailed;
    }
    m_output.RunnerLine("Every site completed the job with result 0.");
    return kJobSucceeded;
}

// Runs the event loop until `done` holds. The condition is tested first, so a result that came
// during the preceding call ends the wait without blocking. `event` names the event whose loss
// would make the wait pointless.
CJobRunner::Wait CJobRunner::WaitFor(const std::function<bool()>& done, const std::string& what,
                                     const std::string& event)
{
    m_strWhat = what;
    while (!done())
    {
        if (Cut() || !m_svc.IsConnected())
        {
            Explain();
            return Wait::Failed;
        }
        // An event that could not be read does not fulfil `done`, so the wait would otherwise last
        // until the deadline. One unreadable job result ends the wait for all sites.
        if (m_droppedEvents.count(event) != 0)
        {
            m_output.RunnerLine("The server's \"" + event +
                                "\" could not be read, so the wait for " + what + " ended.");
            return Wait::Failed;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return Wait::Done;
}

// True when no server is running or when it stopped in time.
bool CJobRunner::StopServer()
{
    if (m_server.m_bStarted != 1)
    {
        return true;
    }
    // From here on Interrupted follows the stop deadline: the time left of the run plus the grace.
    // With 10 s left that is 10800 ms, and after the deadline it is 800 ms.
    m_bStopping = true;
    m_stopDeadline = QDeadlineTimer(std::max<qint64>(0, m_deadline.remainingTime()) + kStopGraceMs);
    if (m_svc.IsConnected())
    {
        // The dialog's stop button: the sites are disconnected, then the server stops.
        m_server.OnStartStop(m_options.strServer);
    }
    else
    {
        // With no connection there are no sites to disconnect. The flag is cleared here so that
        // the section counts as stopped.
        m_server.StopOnClose();
        m_server.m_bStarted = 0;
    }
    // Requests are counted over the whole run, so one during the job and one during the stop make
    // two.
    if (m_stopsTaken && m_stopsTaken() > 1)
    {
        m_output.RunnerLine("Stopped again: the server was ended without waiting for it.");
        return false;
    }
    if (m_stopDeadline.hasExpired())
    {
        m_output.RunnerLine("The server did not stop within the time limit and was ended.");
        return false;
    }
    return true;
}
