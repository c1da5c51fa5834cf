#pragma once

#include "simulator/core/Journal.h"
#include "simulator/core/ScenarioFile.h"
#include "simulator/core/ServerModel.h"
#include "simulator/server/CommandTable.h"
#include "simulator/server/FrameSplitter.h"
#include "simulator/server/ParentWatch.h"
#include "simulator/server/ServerOptions.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QTcpServer;
class QTcpSocket;

// The server program's connection: listens on 127.0.0.1 only, takes the first
// client and closes the listener, answers its calls and sends the events of the
// commands. It ends on "StopServer", when the client goes away, when the parent
// process is gone, and when no client came in time.
class CSimServer : public QObject
{
    Q_OBJECT

public:
    // Reads the scenario file (its section for the port over the common part),
    // and again whenever it changes. Ends when the watched parent has ended.
    CSimServer(const CServerOptions& options, const std::string& scenarioPath,
               const CParentWatch& parent);
    ~CSimServer() override;

    // Starts listening; false with the reason when the port cannot be had.
    bool Listen(std::string* error);

private:
    enum EKind : std::uint8_t
    {
        KindCall = 1,
        KindReturn = 2,
        KindEvent = 3,
        KindEventResult = 4,
    };

    void OnNewConnection();
    void OnReadyRead();
    void ProcessFrames();
    using FWork = std::function<SCommandReply(const CFaultSwitch&)>;

    // What the journal records of the call being answered.
    struct SCall
    {
        std::string m_strMethod;
        std::string m_strCommand;
        std::optional<std::string> m_input;
    };

    void HandleCall(const std::string& body);
    void HandleEventResult(const std::string& body);
    // The switch of the operation's call now counted, aimed at the site; none
    // when the scenario sets none that applies.
    CFaultSwitch FaultOf(const std::string& operation, const std::string& alias);
    // Answers a call as its switch asks: dropped, ended, slow (with "Output" lines
    // meanwhile), or with an error text instead of the work's reply; its events
    // go before or after the return, later or with the next call.
    void Answer(std::uint32_t seq, const std::string& operation, const std::string& alias,
                const FWork& work, bool bWantOutput, bool bStop);
    void SendReturn(std::uint32_t seq, const SCommandReply& reply, bool bWantOutput);
    // Sends the event now, later or with the next call, as it asks.
    void Dispatch(const SServerEvent& event);
    void OnDelayTick();
    void SendEvent(const SServerEvent& event);
    void SendFrame(std::uint8_t kind, const std::string& body);
    // Moves the jobs on and sends their events as they ask.
    void AdvanceJobs();
    void OnJobTick();
    void OnMonitorTick();
    void Flush();
    void DropClient();
    // Ends the program at once, as a server that crashed would.
    [[noreturn]] void ExitNow();
    void Finish(int exitCode);

    CServerOptions m_options;
    CScenarioFile m_source;
    CJournal m_journal;
    std::map<std::string, int> m_calls; // per operation, from 1
    SCall m_call;
    std::map<std::uint32_t, std::string> m_eventsSent; // awaiting their result
    std::vector<SServerEvent> m_held;
    std::multimap<Clock::time_point, SServerEvent> m_delayed;
    QTimer m_delayTimer;
    CServerModel m_model;
    CCommandTable m_commands;
    QTcpServer* m_pListener;
    QTcpSocket* m_pClient = nullptr;
    CFrameSplitter m_frames;
    std::deque<std::string> m_pendingCalls;
    bool m_bBusy = false;
    std::uint32_t m_nEventSeq = 0;
    QTimer m_acceptTimer;
    QTimer m_parentTimer;
    QTimer m_jobTimer;
    QTimer m_monitorTimer;
    const CParentWatch& m_parent;
};
