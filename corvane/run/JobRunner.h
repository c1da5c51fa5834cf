#pragma once

#include "common/toolkit/Prompt.h"
#include "corvane/app/DemoConfig.h"
#include "corvane/app/ServerPanel.h"
#include "corvane/app/ServiceEventDispatch.h"
#include "corvane/control/Vxsvc.h"
#include "corvane/run/JobOptions.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

class CRunOutput;

// Exit codes of corvane-run.
inline constexpr int kJobSucceeded = 0;
inline constexpr int kJobFailed = 1;
inline constexpr int kJobBadInput = 2;

// One job on one server without any window: the server section's own operations
// (start, connect, load, initialise, stop) and the site command "DoJob", with
// the events handled as the dialog handles them. Message boxes are printed.
class CJobRunner
{
public:
    CJobRunner(const JobOptions& options, CRunOutput& output);
    // Restores the prompt handler that was installed before; the control ends a
    // server that still runs.
    ~CJobRunner();

    CJobRunner(const CJobRunner&) = delete;
    CJobRunner& operator=(const CJobRunner&) = delete;

    // Runs every step and stops the server on every path. `stopsTaken` gives the
    // number of stop requests (Ctrl-C) so far: the first ends the run, a second
    // one also cuts the server's stop short and kills it.
    int Run(const std::function<int()>& stopsTaken);

private:
    enum class Wait
    {
        Done,
        Failed
    };

    int Steps();
    // Runs the event loop until `done` holds; a stop, the end of the connection,
    // the deadline or the drop of `event` (its data ended early) ends the wait with
    // a line that names `what`.
    Wait WaitFor(const std::function<bool()>& done, const std::string& what,
                 const std::string& event);
    // Sends "DoJob" to every ready site and notes the sites that took it.
    void StartJobs();
    int JobOutcome() const;
    // False when a second stop request or the time limit cut the stop short.
    bool StopServer();
    PromptAnswer Answer(const PromptRequest& request);
    // A stop was asked for or the time limit ran out.
    bool Cut() const;
    // What cuts the control's waits short: a second stop request, and the deadline
    // (while the server stops, the run's deadline and a grace).
    bool Interrupted() const;
    // Says once why the run cannot go on while waiting for m_strWhat: a stop, the
    // time limit, or the server gone. False when none of them holds.
    bool Explain();

    JobOptions m_options;
    CRunOutput& m_output;
    std::function<int()> m_stopsTaken;
    QDeadlineTimer m_deadline;
    QDeadlineTimer m_stopDeadline; // the stop's bound: the run's deadline and a grace
    bool m_bStopping = false;
    bool m_bToldWhy = false;
    std::string m_strWhat; // what the run waits for now, for the lines that end it
    QTimer m_tick;         // wakes the event loop, so that stops and the deadline are seen
    // The events handled so far, by name, and the job results by site alias.
    std::map<std::string, int> m_events;
    std::map<std::string, std::int32_t> m_jobResults;
    std::set<std::string> m_jobsStarted;
    std::set<std::string> m_droppedEvents;
    PromptHandler m_previousHandler;

    // Destroyed in reverse: the dispatch stops being the sink before the panel and
    // the control go, and the control ends the server last.
    CVxsvc m_svc;
    DemoConfig m_config;
    CServerPanel m_server;
    CServiceEventDispatch m_dispatch;
};
