#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpSocket>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One frame the server sent: a return (kind 2) or an event (kind 3).
struct SReturn
{
    std::uint32_t nSeq = 0;
    std::int32_t nResult = 0;
    std::optional<std::string> output;
};

struct SEvent
{
    std::uint32_t nSeq = 0;
    std::string strName;
    std::optional<std::string> data;
};

// A small blocking client of orvanta-sim for tests: starts the program on a free
// loopback port, sends calls, collects the events that arrive meanwhile, answers
// each event with an event result, and waits for everything with a deadline.
class CSimClient
{
public:
    struct SStart
    {
        // The program to run; by default the one the build made.
        QString strProgram;
        bool bDemo = false;
        QStringList extraArgs;
        bool bConnect = true;
    };

    CSimClient();
    ~CSimClient();
    CSimClient(const CSimClient&) = delete;
    CSimClient& operator=(const CSimClient&) = delete;

    static QString DefaultProgram();
    // Copies the program into folder, so that a scenario file placed there is found.
    static QString CopyProgramTo(const QString& folder);

    bool Start(const SStart& start);
    bool Start() { return Start(SStart{}); }
    bool Connect(int timeoutMs = 5000);
    quint16 Port() const { return m_nPort; }
    qint64 ProcessId() const;

    // Calls; nullopt when no return came within the deadline or the link broke.
    std::optional<SReturn> Command(const std::string& name, const std::optional<std::string>& input,
                                   bool bWantOutput, int timeoutMs = 5000);
    std::optional<SReturn> SetMonitor(std::int32_t on, int timeoutMs = 5000);
    std::optional<SReturn> StopServer(int timeoutMs = 5000);
    // Sends a call frame with any method and body after the sequence.
    std::uint32_t SendCall(const std::string& method, const std::string& rest);
    std::optional<SReturn> WaitForReturn(std::uint32_t seq, int timeoutMs = 5000);
    bool SendRaw(const std::string& bytes);

    // Events received so far and not yet taken, in arrival order.
    const std::vector<SEvent>& Events() const { return m_events; }
    // Removes and gives the first event of that name, waiting for it if needed.
    std::optional<SEvent> WaitForEvent(const std::string& name, int timeoutMs = 5000);
    // Waits until the events satisfy the condition.
    bool WaitForEvents(const std::function<bool(const std::vector<SEvent>&)>& condition,
                       int timeoutMs = 5000);
    void ClearEvents() { m_events.clear(); }
    // How many event results were sent back.
    std::uint32_t EventResultsSent() const { return m_nEventResults; }

    void Disconnect();
    bool IsConnected() const;
    // True when the connection was closed by the server within the deadline.
    bool WaitForDisconnect(int timeoutMs = 5000);
    // The program's exit code once it ended within the deadline.
    std::optional<int> WaitForExit(int timeoutMs = 5000);

private:
    // Parses one complete frame from the received bytes, answering events.
    bool TakeFrame();
    // Appends what the socket has, waiting up to the timeout for something.
    bool ReadAvailable(int timeoutMs);
    bool ReadFrame(int timeoutMs);
    bool SendFrame(std::uint8_t kind, const std::string& body);

    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTcpSocket> m_socket;
    quint16 m_nPort = 0;
    std::uint32_t m_nNextSeq = 1;
    std::uint32_t m_nEventResults = 0;
    std::string m_strPending;
    std::vector<SEvent> m_events;
    std::vector<SReturn> m_returns;
};
